#include "core/EventJournalFields.h"

#include "core/EventCodes.h"
#include "devices/common/ChannelTable.h"

namespace qv {

std::vector<LogField> EventJournalFieldsOf(const EventRecord& record) {
    const int channel = EventChannel(record.eventId);
    const char* action = EventActionName(record.eventId);
    if (record.source != kEventSource || !action || !IsChannel(channel))
        return {};
    return {{"QV_CHANNEL", ChannelName(channel)},
            {"QV_CHANNEL_NUMBER", std::to_string(channel)},
            {"QV_ACTION", action}};
}

} // namespace qv
