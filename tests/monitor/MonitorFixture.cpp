/*
 * Runs the monitor's main window against a simulated board, one poll at a time and without waiting
 * for the timer. SetUp opens the board, Start picks the mode, fills in the defaults and creates
 * the window, and PollOnce then goes through TimerPoll, the same way the window's own timer
 * messages come in. The window's setter overrides note each call and pass it on, so the board
 * still receives it. Text, Enabled and PollOnce need a window from Start, and AnswerNextBox has to
 * be called before the action that opens the box.
 */
#include "MonitorFixture.h"

#include "monitor/MonitorIds.h"
#include "platform/Registry.h"
#include "platform/window/ModalScript.h"
#include "settings/CQV_Registry.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace qv::test {

namespace {
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// The attempt is counted even when the driver is made to look absent; the 2 then comes back
// without the real open being tried.
int TestMonitorDlg::GetDrvHandle() {
    ++m_nOpenAttempts;
    return m_bDriverAbsent ? 2 : CMonitorDlg::GetDrvHandle();
}

int TestMonitorDlg::GetCurrentVolt(int nChannel, int* pnValue) {
    // Tests whether a reading is set, not its value, so 0 can be forced too.
    if (!m_forcedVolt)
        return CMonitorDlg::GetCurrentVolt(nChannel, pnValue);
    *pnValue = *m_forcedVolt;
    return 1;
}

int TestMonitorDlg::SetWdtMask(int nOutput, int nMask) {
    m_calls.push_back("SetWdtMask(" + std::to_string(nOutput) + "," + std::to_string(nMask) + ")");
    return CMonitorDlg::SetWdtMask(nOutput, nMask);
}

int TestMonitorDlg::SetWdtResetMask(int nMask) {
    m_calls.push_back("SetWdtResetMask(" + std::to_string(nMask) + ")");
    return CMonitorDlg::SetWdtResetMask(nMask);
}

int TestMonitorDlg::SetUniversalInMask(int nInput, int nMask) {
    m_calls.push_back("SetUniversalInMask(" + std::to_string(nInput) + "," + std::to_string(nMask) + ")");
    return CMonitorDlg::SetUniversalInMask(nInput, nMask);
}

int TestMonitorDlg::SetResetMask(int nMask) {
    m_calls.push_back("SetResetMask(" + std::to_string(nMask) + ")");
    return CMonitorDlg::SetResetMask(nMask);
}

int TestMonitorDlg::SetWdtCounter(int nSeconds) {
    m_calls.push_back("SetWdtCounter(" + std::to_string(nSeconds) + ")");
    const int result = CMonitorDlg::SetWdtCounter(nSeconds);
    // The hook runs after the driver has the new count but before the caller goes on, so a test
    // can act in the middle of a reload.
    if (m_onReload)
        m_onReload();
    return result;
}

void TestMonitorDlg::TimerPoll(UINT_PTR nIDEvent) {
    if (nIDEvent != kPollTimerId) {
        OnTimer(nIDEvent);
        return;
    }
    ++m_nPolls;
    // The depth goes up before the hook and OnTimer run, so a poll started from inside another is
    // seen as 2.
    m_nMaxPollDepth = std::max(m_nMaxPollDepth, ++m_nPollDepth);
    m_pollStartsMs.push_back(NowMs());
    if (m_onTimer)
        m_onTimer();
    OnTimer(nIDEvent);
    m_pollEndsMs.push_back(NowMs());
    // Read after OnTimer, when the poll has chosen the delay for the next one.
    m_pollDelaysMs.push_back(m_nPollDelayMs);
    --m_nPollDepth;
}

const qv::window::MessageMap* TestMonitorDlg::GetMessageMap() const {
    // Takes WM_TIMER before the base class's map does; other messages go on to that map.
    static const MessageMap map{CMonitorDlg::GetMessageMap(), {On<WM_TIMER, &TestMonitorDlg::TimerPoll>()}};
    return &map;
}

void SetSetting(const char* key, const char* name, const char* text) {
    HKEY hKey = 0;
    const std::string path = std::string("SOFTWARE\\QV3820\\") + key;
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                             nullptr),
              ERROR_SUCCESS);
    // The length includes the terminating null, as REG_SZ data requires.
    EXPECT_EQ(RegSetValueEx(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                            static_cast<DWORD>(std::strlen(text) + 1)),
              ERROR_SUCCESS);
    RegCloseKey(hKey);
}

std::optional<std::string> GetSetting(const char* key, const char* name) {
    CQV_Registry reg(key);
    reg.m_strValueName = name;
    // An absent value gives nullopt, which keeps it apart from a value that is an empty text.
    if (reg.Read() != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(reg.m_szRegBuff);
}

BoxSeen SeenIn(CDialog& box) {
    BoxSeen seen;
    seen.shown = true;
    CString text;
    box.GetWindowText(text);
    seen.title = text.str();
    box.GetDlgItemText(5001, text);
    seen.line1 = text.str();
    box.GetDlgItemText(5002, text);
    seen.line2 = text.str();
    return seen;
}

std::shared_ptr<BoxSeen> AnswerNextBox(int buttonId, bool tryEscapeFirst) {
    // Shared because the script runs after this function has returned; its fields stay at their
    // defaults if no box opens.
    auto seen = std::make_shared<BoxSeen>();
    qv::window::ScriptNextModal([seen, buttonId, tryEscapeFirst](CDialog& box) {
        *seen = SeenIn(box);
        if (tryEscapeFirst) {
            qv::window::PressKey(box, VK_ESCAPE);
            seen->openAfterEscape = IsWindow(box.m_hWnd) && box.IsWindowVisible();
        }
        // Escape may already have closed the box, and then there is no button to press.
        if (IsWindow(box.m_hWnd))
            qv::window::PressButton(box, buttonId);
    });
    return seen;
}

std::vector<qv::EventRecord> EventRecords() {
    std::vector<qv::EventRecord> records;
    qv::EventLogReader reader;
    reader.ReadAll(records);
    return records;
}

int CountEvents(DWORD eventId) {
    // Reads the whole log each time, so counts add up over a test and do not restart at a Reset.
    const auto records = EventRecords();
    return static_cast<int>(
        std::count_if(records.begin(), records.end(), [&](const auto& r) { return r.eventId == eventId; }));
}

void MonitorTest::SetUp() {
    m_board = std::make_unique<qv::sim::Board>();
    ASSERT_TRUE(m_board->IsOpen()) << m_board->Error();
}

void MonitorTest::SetMode(bool supervisor) {
    char program[] = "qvwatch";
    char word[] = "supervisorkey";
    char* argv[] = {program, word};
    m_app.SetCommandLine(supervisor ? 2 : 1, argv);
}

TestMonitorDlg& MonitorTest::Start(bool supervisor) {
    SetMode(supervisor);
    CQV_Registry defaults;
    // Settings a test writes before Start have to survive this call; many tests depend on that.
    defaults.CreateDefaultReg();
    m_dlg = std::make_unique<TestMonitorDlg>(nullptr);
    EXPECT_EQ(m_dlg->InitDriver(), 1);
    EXPECT_TRUE(m_dlg->Create());
    return *m_dlg;
}

std::string MonitorTest::Text(int id) const {
    CString text;
    m_dlg->GetDlgItemText(id, text);
    return text.str();
}

bool MonitorTest::Enabled(int id) const {
    CWnd* item = m_dlg->GetDlgItem(id);
    // A control that does not exist also counts as not enabled.
    return item && item->IsWindowEnabled();
}

void MonitorTest::PollOnce() {
    m_dlg->TimerPoll(kPollTimerId);
}

qv::sim::BoardSnapshot MonitorTest::Snapshot() {
    auto snapshot = m_board->Snapshot();
    EXPECT_TRUE(snapshot.has_value());
    return snapshot.value_or(qv::sim::BoardSnapshot{});
}

} // namespace qv::test
