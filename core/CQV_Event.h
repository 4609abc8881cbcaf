#pragma once
// The event engine: for every failing channel the monitor calls ChkEvent once per poll; the engine
// reads the channel's settings afresh and starts each enabled error action (alarm output, lamp
// output, buzzer, popup line, shutdown request) at most once per channel until ClearEventFlag, the
// operator's reset. It writes one event-log record for every action it starts on a channel whose
// "Event" setting is on. Channel numbers and settings keys: devices/common/ChannelTable.h.
#include "core/CQV_Alarm.h"
#include "core/CQV_Led.h"
#include "devices/common/ChannelTable.h"
#include "platform/CString.h"

class CQV_PopupMsgbox;
class CQV_Beep;

// 1 while the buzzer is to keep sounding; shared by every engine and buzzer window of the process.
extern int g_nBuzzerStartFlag;

class CQV_Event {
public:
    CQV_Event();
    virtual ~CQV_Event(); // deletes the popup and buzzer window objects
    // A copy must not take over the owned windows; no caller copies an engine.
    CQV_Event(const CQV_Event&) = delete;
    CQV_Event& operator=(const CQV_Event&) = delete;

    // Starts the enabled actions of a failing channel (status 1); returns 1 when this call started
    // the buzzer step for the channel, else 0. Channels outside 0..14 return 0.
    int ChkEvent(int nStatus, int nChannel);
    // The reset: outputs off and their flags, buzzer, popup and shutdown flags cleared,
    // m_nPopupCreated := 0. Leaves m_nRecordFlag, m_nShutdownStartFlag, g_nBuzzerStartFlag and the
    // two windows alone.
    void ClearEventFlag();
    void SetBuzzerStartFlag(int nFlag);
    void SetShutdownStartFlag(int nFlag);

    // End of poll: (re)starts the buzzer window; 1 when it created the window.
    int StartBuzzer();
    // End of poll: carries out a requested shutdown; 1 when it did.
    int StartShutdown();

    // Event-log records of source "Orvane", identifier 0xC0000000 + code, type error.
    void RecordEventViewer(int nCode); // one string "System Error", no data
    void RecordEventViewerSmart(int nCode, int nDataSize, char* pData, CString text);

    int m_nRecordFlag[qv::kChannelCount]; // set and cleared by the monitor (the error record, action 0)
    CQV_PopupMsgbox* m_pPopupMsgbox;      // owned; null until the first popup
    CQV_Beep* m_pBeep;                    // owned; null until the first buzzer
    CQV_Alarm m_Alarm;
    CQV_Led m_Led;
    int m_nShutdownStartFlag;
    int m_nBuzzerFlag[qv::kChannelCount];
    int m_nPopupFlag[qv::kChannelCount];
    int m_nShutdownFlag[qv::kChannelCount];
    int m_nPopupCreated;

protected:
    int StartBuzzer(int nStatus, int* pFlags, int nChannel, CString key);
    void StartPopupMessage(int nStatus, int* pFlags, int nChannel, CString key);
    int StartShutdown(int nStatus, int* pFlags, int nChannel, CString key);

private:
    int ChkShutdown(int nStatus, int* pFlags, int nChannel, CString key);
    void ExecuteShutdown();
    int SetShutdownPrivilege(const char* pName, int nEnable);
};
