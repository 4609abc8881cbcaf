// Start-up of the settings program: one copy at a time, socket start-up, the driver's retries and
// version check, and the sheet it then shows: title, tabs in page order, its two own buttons.
#include "ConfigFixture.h"
#include "platform/Sockets.h"

#include "config/CConfigApp.h"
#include "config/CQV_PropertyPageVolt.h"
#include "config/ConfigIds.h"
#include "platform/NamedMutex.h"
#include "platform/Registry.h"
#include "platform/window/CTabCtrl.h"
#include "platform/window/ModalScript.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

using namespace qv::test;

class ConfigStartTest : public ConfigTest {
protected:
    // Constructing the object starts nothing: each test calls InitInstance itself and pairs it
    // with ExitInstance.
    CConfigApp m_app;
};

TEST_F(ConfigStartTest, SecondCopyShowsMessageOneAndShowsNoSheet) {
    // The test plays the first copy by holding the mutex. The name must match the one the program
    // creates, or InitInstance would find no other copy.
    HANDLE first = CreateMutex(nullptr, FALSE, "ORVANE_PROPERTY_MUTEX");
    ASSERT_NE(first, nullptr);
    // Queued first, because the message is shown and answered inside InitInstance.
    auto seen = AnswerNextBox(5500);
    EXPECT_FALSE(m_app.InitInstance());
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "Error Message");
    EXPECT_EQ(seen->line1, "Orvane property has started.");
    EXPECT_EQ(seen->line2, "Terminate the orvane property in starting.");
    // The refused copy keeps no handle; the one made above stays with the test, which closes it at
    // the end.
    EXPECT_EQ(m_app.m_hMutex, nullptr);
    EXPECT_EQ(qv::window::PendingModalScripts(), 0);
    m_app.ExitInstance();
    qv::CloseMutexHandle(first);
}

TEST_F(ConfigStartTest, SocketFailureShowsMessageTwo) {
    qv::FailWsaStartupForTest(true);
    auto seen = AnswerNextBox(5500);
    EXPECT_FALSE(m_app.InitInstance());
    // Switched off as soon as InitInstance returns, so that the forced failure cannot reach a
    // later test.
    qv::FailWsaStartupForTest(false);
    EXPECT_EQ(seen->line1, "Sockets initialization failed.");
    EXPECT_EQ(seen->line2, " ");
    m_app.ExitInstance();
}

// The whole run: defaults written, the sheet titled and laid out as the operator sees it, and
// Cancel with nothing changed closing it without a question or a write.
TEST_F(ConfigStartTest, ShowsTheSheetWithItsTabsAndItsTwoButtons) {
    // With the value gone, the "1" seen while the sheet is up can only come from the defaults
    // written at the start.
    DeleteSetting("VOLT", "Alarm");
    // Set by the script below; without it, a run that never showed the sheet would skip the checks
    // inside and still pass them.
    bool shown = false;
    qv::window::ScriptNextModal([&](CDialog& dialog) {
        shown = true;
        // The cast to a reference throws if the first modal window is something else, such as an
        // error message.
        auto& sheet = dynamic_cast<CQV_PropertySheet&>(dialog);
        CString title;
        sheet.GetWindowText(title);
        EXPECT_EQ(title, "Orvane Property");
        EXPECT_EQ(sheet.m_psh.dwFlags, 0x88u);
        EXPECT_EQ(GetSetting("VOLT", "Alarm"), "1"); // the defaults came first
        // This order is also the page index: 0 is the watchdog page, 2 the voltage page and 8 the
        // last one.
        const char* tabs[] = {"Watchdog Timer", "Universal Input", "Voltage",
                              "Temperature",    "Remote Reset",    "Backlight",
                              "Mirror",         "Remote RAS",      "SMART"};
        CTabCtrl* tab = sheet.GetTabControl();
        // An ASSERT in here leaves only the script, not the test, and so also skips the Cancel
        // press at its end.
        ASSERT_NE(tab, nullptr);
        ASSERT_EQ(tab->GetItemCount(), 9);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(tab->GetItemText(i), tabs[i]);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_NE(sheet.GetIcon(TRUE), 0u);

        // The framework's own buttons are hidden but must still exist: the layout checks below
        // measure from their rectangles.
        for (int id : {IDOK, IDCANCEL, IDHELP, static_cast<int>(ID_APPLY_NOW)})
            EXPECT_FALSE(sheet.GetDlgItem(id)->GetStyle() & WS_VISIBLE) << id;
        CRect ok, cancel, mine, mineCancel;
        sheet.GetDlgItem(IDOK)->GetWindowRect(ok);
        sheet.GetDlgItem(IDCANCEL)->GetWindowRect(cancel);
        sheet.m_btnOk.GetWindowRect(mine);
        sheet.m_btnCancel.GetWindowRect(mineCancel);
        // The step from the hidden OK to the hidden Cancel. With OK at 100 to 175 and Cancel
        // starting at 181 the pitch is 81, so the sheet's own OK spans 181 to 256 and its own
        // Cancel 262 to 337.
        const int pitch = cancel.left - ok.left;
        // A pitch wider than a button means that neighbours do not overlap.
        EXPECT_GT(pitch, ok.Width());
        EXPECT_EQ(mine, CRect(ok.left + pitch, ok.top, ok.right + pitch, ok.bottom));
        EXPECT_EQ(mineCancel, CRect(ok.left + 2 * pitch, ok.top, ok.right + 2 * pitch, ok.bottom));
        CRect client;
        sheet.GetClientRect(client);
        // The window rectangles are in screen coordinates, so this one is converted before it is
        // compared with the client area.
        sheet.ScreenToClient(mineCancel);
        EXPECT_LE(mineCancel.right, client.right); // inside the window
        CString caption;
        sheet.m_btnOk.GetWindowText(caption);
        EXPECT_EQ(caption, "OK");
        sheet.m_btnCancel.GetWindowText(caption);
        EXPECT_EQ(caption, "Cancel");
        qv::window::PressButton(sheet, IDC_SHEET_CANCEL);
    });
    // False after a normal run as well: the sheet's modal loop was the whole program, and no main
    // message loop is to follow.
    EXPECT_FALSE(m_app.InitInstance());
    EXPECT_TRUE(shown);
    EXPECT_EQ(qv::window::PendingModalScripts(), 0); // no question
    m_app.ExitInstance();
}

// SIGTERM ends the program as Cancel answered "No": the change is not saved.
TEST_F(ConfigStartTest, TerminationSignalClosesWithoutSaving) {
    qv::window::ScriptNextModal([&](CDialog& dialog) {
        auto& sheet = dynamic_cast<CQV_PropertySheet&>(dialog);
        // Leaves an unsaved change, buzzer 0 -> 1, for the signal to meet. No answer is queued for
        // a save question, so the sheet has to close without one.
        Click(*sheet.GetPage(0), IDC_WDT_BUZZER);
        ::raise(SIGTERM);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_app.InitInstance());
    // A wide limit, so that a slow machine passes while a close that waits for some long timeout
    // does not.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(GetSetting("WDT", "Buzzer"), "0");
    m_app.ExitInstance();
}

// The driver's retries: "Retry" + 1 attempts, a pause of "Wait" after each, then message 3.
struct RetryCase {
    const char* retry;
    const char* waitMs;
    // Never below 1: "2" gives 3 attempts, and a negative "Retry" still gives one.
    int attempts;
};
// What the case sets, as its test's name, instead of its bytes (pointers, new every build).
void PrintTo(const RetryCase& c, std::ostream* os) {
    *os << "retry " << c.retry << " wait " << c.waitMs;
}

class ConfigRetryTest : public ConfigTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(ConfigRetryTest, GivesUpWithMessageThreeAfterTheLastPause) {
    const RetryCase& c = GetParam();
    SetSetting("RETRY", "Retry", c.retry);
    SetSetting("RETRY", "Wait", c.waitMs);
    TestSheet sheet;
    // Makes each attempt to open the driver fail, so that CheckDriver uses up all its attempts.
    sheet.m_bDriverAbsent = true;
    auto seen = AnswerNextBox(5500);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(sheet.CheckDriver(), 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(sheet.m_nOpenAttempts, c.attempts);
    // Counts a pause after the last attempt too: "2" and "100" need 3 * 100 = 300 ms, while
    // pausing only between the attempts would take about 200.
    EXPECT_GE(elapsed, std::chrono::milliseconds(c.attempts * std::atoi(c.waitMs)));
    EXPECT_EQ(seen->line1, "The orvane driver not found.");
    EXPECT_EQ(seen->line2, "Install the latest driver.");
}

INSTANTIATE_TEST_SUITE_P(Retries, ConfigRetryTest,
                         ::testing::Values(RetryCase{"2", "100", 3}, RetryCase{"0", "50", 1},
                                           RetryCase{"-3", "50", 1}));

TEST_F(ConfigTest, DriverFoundOnALaterAttemptPasses) {
    SetSetting("RETRY", "Retry", "2");
    SetSetting("RETRY", "Wait", "10");
    struct Late : TestSheet {
        // The count goes up before the comparison: calls 1 and 2 return 2, which CheckDriver takes
        // as not opened, and call 3 goes to the sheet's real function.
        int GetDrvHandle() override { return ++m_nOpenAttempts < 3 ? 2 : CQV_PropertySheet::GetDrvHandle(); }
    } sheet;
    EXPECT_EQ(sheet.CheckDriver(), 1);
    EXPECT_EQ(sheet.m_nOpenAttempts, 3);
    EXPECT_EQ(qv::window::PendingModalScripts(), 0);
}

struct VersionCase {
    int major, minor;
    bool readable;
    bool passes;
};
// What the case sets, as its test's name, instead of its bytes.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << "version " << c.major << "." << c.minor << (c.readable ? "" : " unreadable");
}

class ConfigVersionTest : public ConfigTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ConfigVersionTest, OldOrUnreadableVersionGivesMessageFour) {
    const VersionCase& c = GetParam();
    ASSERT_TRUE(m_board->SetDriverVersion(c.major, c.minor));
    // The flag is inverted: a readable version means that the call must not fail.
    ASSERT_TRUE(m_board->SetCallFailing(qv::sim::Call::GetDrvVersion, !c.readable));
    // The plain sheet, not TestSheet, so the handle and the version come through the program's own
    // calls.
    CQV_PropertySheet sheet;
    auto seen = AnswerNextBox(5500);
    EXPECT_EQ(sheet.CheckDriver(), c.passes ? 1 : 0);
    EXPECT_EQ(seen->shown, !c.passes);
    if (!c.passes) {
        EXPECT_EQ(seen->line1, "The old orvane driver version.");
        EXPECT_EQ(seen->line2, "Update the driver.");
    }
    // A passing version shows no box and leaves the queued answer unused; it is dropped so that it
    // cannot answer a box in a later test.
    qv::window::ClearModalScripts();
}

// The last case has the same 1.0 that passes in the first, so only the failed call can cause its
// message.
INSTANTIATE_TEST_SUITE_P(Versions, ConfigVersionTest,
                         ::testing::Values(VersionCase{1, 0, true, true}, VersionCase{0, 9, true, false},
                                           VersionCase{2, 0, true, true}, VersionCase{1, 0, false, false}));

// Settings that cannot be read (a text too long for the store's buffer): told once, and the
// page starts switched off.
TEST_F(ConfigTest, UnreadableSettingsAreToldOnce) {
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\VOLT", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // 300 characters and the terminating null make 301 bytes, more than the page's read
        // accepts.
        const std::string text(300, 'x');
        ASSERT_EQ(RegSetValueEx(key, "Popedit", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    CQV_PropertySheet sheet;
    EXPECT_EQ(sheet.m_pPageVolt->m_nLoadStatus, ERROR_MORE_DATA);
    EXPECT_EQ(sheet.m_pPageVolt->m_nFlag, 0);
    auto seen = AnswerNextBox(5500);
    EXPECT_EQ(sheet.ReportUnreadSettings(), 1);
    EXPECT_EQ(seen->line1, "The settings could not be read.");
    // The load status is set when the pages are constructed, so the repaired text needs a new
    // sheet to be noticed.
    SetSetting("VOLT", "Popedit", "%s Power Supply Error");
    CQV_PropertySheet repaired;
    EXPECT_EQ(repaired.ReportUnreadSettings(), 0);
    EXPECT_EQ(qv::window::PendingModalScripts(), 0);
}
