#pragma once
// What the monitor's tests share: a fresh state folder with a simulated board, the notification
// area of a test, the application object whose command line picks the mode, a main window that
// can log and bend its driver calls, settings written as the settings program would, and the
// next message box seen and answered.
#include "monitor/CMonitorApp.h"
#include "monitor/CMonitorDlg.h"
#include "tests/support/TempStateDir.h"

#include "devices/sim/Board.h"
#include "platform/EventLogReader.h"
#include "platform/window/FakeTray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

// The main window with a log of the calls that hand settings to the driver, and optional stand-ins
// for some driver reads.
class TestMonitorDlg : public CMonitorDlg {
public:
    using CMonitorDlg::CMonitorDlg;

    std::vector<std::string> m_calls;
    int m_nOpenAttempts = 0;
    bool m_bDriverAbsent = false;
    std::optional<int> m_forcedVolt;  // GetCurrentVolt's reading for every channel
    std::function<void()> m_onReload; // runs inside SetWdtCounter
    std::function<void()> m_onTimer;  // runs before each poll
    int m_nPollDepth = 0, m_nMaxPollDepth = 0, m_nPolls = 0;
    std::vector<std::int64_t> m_pollStartsMs, m_pollEndsMs; // steady clock
    std::vector<UINT> m_pollDelaysMs;                       // the timer armed at each poll's end

    int GetDrvHandle() override;
    int GetCurrentVolt(int nChannel, int* pnValue) override;
    int SetWdtMask(int nOutput, int nMask) override;
    int SetWdtResetMask(int nMask) override;
    int SetUniversalInMask(int nInput, int nMask) override;
    int SetResetMask(int nMask) override;
    int SetWdtCounter(int nSeconds) override;
    // A poll as the timer gives it, counted; m_nMaxPollDepth > 1 would mean two polls overlapped.
    // Other timers of the window are handed on uncounted.
    void TimerPoll(UINT_PTR nIDEvent);

protected:
    const qv::window::MessageMap* GetMessageMap() const override;
};

// A setting as the settings program writes it: a REG_SZ text below SOFTWARE\QV3820\key.
void SetSetting(const char* key, const char* name, const char* text);
std::optional<std::string> GetSetting(const char* key, const char* name);

// The next modal message box: what it showed, answered by pressing a button (5500 + i) or
// after first trying Escape.
struct BoxSeen {
    bool shown = false;
    std::string title, line1, line2;
    bool openAfterEscape = false;
};
std::shared_ptr<BoxSeen> AnswerNextBox(int buttonId, bool tryEscapeFirst = false);
// What a box shows now: its title and two lines.
BoxSeen SeenIn(CDialog& box);

// The event log's records so far, oldest first; how many have the identifier.
std::vector<qv::EventRecord> EventRecords();
int CountEvents(DWORD eventId);
inline constexpr DWORD kRecordBase = 0xC0000000; // identifier = kRecordBase + code

class MonitorTest : public StateDirTest {
protected:
    void SetUp() override;
    // Fresh defaults and a main window created in the mode; fails the test when the driver check
    // does not pass.
    TestMonitorDlg& Start(bool supervisor);
    void SetMode(bool supervisor);
    // The window's text and state of a control.
    std::string Text(int id) const;
    bool Enabled(int id) const;
    // One poll, as the timer gives it.
    void PollOnce();
    qv::sim::BoardSnapshot Snapshot();

    std::unique_ptr<qv::sim::Board> m_board;
    qv::window::FakeTray m_tray;
    CMonitorApp m_app;
    std::unique_ptr<TestMonitorDlg> m_dlg;
};

} // namespace qv::test
