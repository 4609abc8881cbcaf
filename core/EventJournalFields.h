#pragma once
// What the system journal gets to know of the engine's records beyond the platform's fields: the
// channel (QV_CHANNEL, its name as the window shows it; QV_CHANNEL_NUMBER) and the action
// (QV_ACTION), so a plant filters with journalctl -t qvwatch QV_CHANNEL=+12V.
#include "platform/EventLog.h"

namespace qv {

// None for a record of another source, or one whose code names no channel.
std::vector<LogField> EventJournalFieldsOf(const EventRecord& record);

} // namespace qv
