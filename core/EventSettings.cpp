#include "core/EventSettings.h"

#include "devices/common/ChannelTable.h"

namespace qv {

const ItemValue kReadEnabled{&CQV_Registry::GetRegFlag, &CQV_Registry::GetRegFlag2};
const ItemValue kReadEvent{&CQV_Registry::GetRegEventFlag, &CQV_Registry::GetRegEventFlag};
const ItemValue kReadAlarm{&CQV_Registry::GetRegAlarm, &CQV_Registry::GetRegAlarm2};
const ItemValue kReadLed{&CQV_Registry::GetRegLed, &CQV_Registry::GetRegLed2};
const ItemValue kReadBuzzer{&CQV_Registry::GetRegBuzzer, &CQV_Registry::GetRegBuzzer2};
const ItemValue kReadMessage{&CQV_Registry::GetRegMessage, &CQV_Registry::GetRegMessage2};
const ItemValue kReadShutdown{&CQV_Registry::GetRegShutdown, &CQV_Registry::GetRegShutdown2};

bool KeyHasShutdown(const CString& key) {
    return key != "LIGHT" && key != "MIRROR" && key != "SMART";
}

EventSettings::EventSettings(const CString& key, int channel) : m_key(key), m_nChannel(channel), m_reg(key) {}

int EventSettings::Read(const ItemValue& value) {
    return (m_reg.*(UsesSecondValues(m_nChannel) ? value.second : value.plain))(m_key);
}

int EventSettings::Flag() {
    int flag = 0;
    m_reg.GetRegBuffChk(&flag);
    return flag;
}

int EventSettings::ReadFlag(const ItemValue& value) {
    Read(value);
    return Flag();
}

int EventSettings::ReadOn(const ItemValue& value) {
    const int status = Read(value);
    // The status is tested first because a failed read leaves the buffer alone: an earlier value's
    // "1" would otherwise count as on.
    return status == 0 && Flag() == 1 ? 1 : 0;
}

} // namespace qv
