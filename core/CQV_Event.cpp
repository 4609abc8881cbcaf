// The event engine: per failing channel, one record decision and one start step per action.
#include "core/CQV_Event.h"

#include "core/CQV_Beep.h"
#include "core/CQV_PopupMsgbox.h"
#include "core/EventCodes.h"
#include "core/EventSettings.h"
#include "devices/common/ChannelTable.h"
#include "settings/CQV_Registry.h"

#include <algorithm>

// The alarm and lamp members are built before this body runs, and their constructors switch both
// outputs off. The body also clears the process-wide buzzer flag, so creating an engine ends any
// tone pattern already running in the process.
CQV_Event::CQV_Event()
    : m_pPopupMsgbox(nullptr), m_pBeep(nullptr), m_nShutdownStartFlag(0), m_nPopupCreated(0) {
    std::fill(std::begin(m_nRecordFlag), std::end(m_nRecordFlag), 0);
    std::fill(std::begin(m_nBuzzerFlag), std::end(m_nBuzzerFlag), 0);
    std::fill(std::begin(m_nPopupFlag), std::end(m_nPopupFlag), 0);
    std::fill(std::begin(m_nShutdownFlag), std::end(m_nShutdownFlag), 0);
    g_nBuzzerStartFlag = 0;
}

// Either pointer may still be null here, which delete accepts. Deleting the buzzer object destroys
// its window too, and the tone pattern ends with it.
CQV_Event::~CQV_Event() {
    delete m_pPopupMsgbox;
    delete m_pBeep;
}

// For each action the record is decided first and the action started second. The return value
// comes from the buzzer step alone, so 0 does not mean that nothing was started.
int CQV_Event::ChkEvent(int nStatus, int nChannel) {
    if (!qv::IsChannel(nChannel))
        return 0;
    const CString key = qv::ChannelKey(nChannel);
    qv::EventSettings settings(key, nChannel);
    if (settings.ReadFlag(qv::kReadEnabled) != 1)
        return 0;
    // Part (a) of each action below only decides about its record, judging the one shared buffer
    // whatever the read's status; part (b) is the action itself, deciding from its own fresh reads.
    // The "Event" setting therefore gates the records, never the actions.
    const int event = settings.ReadFlag(qv::kReadEvent);
    const int enabled = settings.ReadFlag(qv::kReadEnabled);
    const bool records = event == 1 && enabled == 1;

    // ChkAlarm has to be asked before StartAlarm: it answers 1 only while the channel has not
    // switched the output yet, so asking afterwards would lose the record of the first switch.
    if (records && settings.ReadFlag(qv::kReadAlarm) == 1 && m_Alarm.ChkAlarm(nStatus, nChannel) == 1)
        RecordEventViewer(qv::EventCode(qv::EventAction::Alarm, nChannel));
    m_Alarm.StartAlarm(nStatus, nChannel, key);

    if (records && settings.ReadFlag(qv::kReadLed) == 1 && m_Led.ChkLed(nStatus, nChannel) == 1)
        RecordEventViewer(qv::EventCode(qv::EventAction::Lamp, nChannel));
    m_Led.StartLed(nStatus, nChannel, key);

    // With status 1 and a channel flag of 0 the buzzer is recorded; once the flag is 1, later
    // polls add no further record until ClearEventFlag.
    if (records && settings.ReadFlag(qv::kReadBuzzer) == 1 &&
        CQV_Beep::ChkBuzzer(nStatus, m_nBuzzerFlag, nChannel) == 1)
        RecordEventViewer(qv::EventCode(qv::EventAction::Buzzer, nChannel));
    const int result = StartBuzzer(nStatus, m_nBuzzerFlag, nChannel, key);

    if (records && settings.ReadFlag(qv::kReadMessage) == 1 &&
        CQV_PopupMsgbox::ChkCreate(m_nPopupFlag, nStatus, nChannel) == 1)
        RecordEventViewer(qv::EventCode(qv::EventAction::Popup, nChannel));
    StartPopupMessage(nStatus, m_nPopupFlag, nChannel, key);

    // KeyHasShutdown comes first so that the shutdown value is read only for keys that have one.
    if (records && qv::KeyHasShutdown(key) && settings.ReadFlag(qv::kReadShutdown) == 1 &&
        m_nShutdownFlag[nChannel] == 0)
        RecordEventViewer(qv::EventCode(qv::EventAction::Shutdown, nChannel));
    StartShutdown(nStatus, m_nShutdownFlag, nChannel, key);

    return result;
}

// After this a channel that still fails counts as new: the next ChkEvent can start and record its
// actions again.
void CQV_Event::ClearEventFlag() {
    m_Alarm.ClearAlarmFlag();
    m_Led.ClearLedFlag();
    std::fill(std::begin(m_nBuzzerFlag), std::end(m_nBuzzerFlag), 0);
    std::fill(std::begin(m_nPopupFlag), std::end(m_nPopupFlag), 0);
    std::fill(std::begin(m_nShutdownFlag), std::end(m_nShutdownFlag), 0);
    m_nPopupCreated = 0;
}

// Reaches every buzzer window of the process, because the flag is not a member.
void CQV_Event::SetBuzzerStartFlag(int nFlag) {
    g_nBuzzerStartFlag = nFlag;
}

void CQV_Event::SetShutdownStartFlag(int nFlag) {
    m_nShutdownStartFlag = nFlag;
}
