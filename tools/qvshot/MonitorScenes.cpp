// Scenes of the monitor's main window: the real CMonitorDlg on a fresh simulated board in a
// temporary state folder, +12V out of range, after two polls; and its notice as a settings store
// that cannot be read shows it.
#include "MonitorShot.h"
#include "Scenes.h"

#include "devices/sim/Board.h"
#include "monitor/CMonitorApp.h"
#include "monitor/CMonitorDlg.h"
#include "monitor/MonitorIds.h"
#include "platform/window/FakeTray.h"
#include "platform/window/MessagePump.h"
#include "platform/window/WindowGrab.h"
#include "settings/CQV_Registry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace qv::shot {

// The value passes through the object's fixed buffer: snprintf cuts a longer text to fit and still
// ends it with a null, and Write then stores what the buffer and m_strValueName hold.
void StoreSetting(const char* key, const char* name, const char* value) {
    CQV_Registry reg(key);
    reg.m_strValueName = name;
    std::snprintf(reg.m_szRegBuff, sizeof reg.m_szRegBuff, "%s", value);
    reg.Write();
}

// Returns 0 only once the picture is saved, otherwise 1. An empty pick means the main window;
// prepare is called without such a test, so it must hold a function.
int ShootMonitor(const std::string& path, bool supervisor,
                 const std::function<void(qv::sim::Board&)>& prepare,
                 const std::function<HWND(CMonitorDlg&)>& pick) {
    // mkdtemp overwrites the six X's in this very string, so dir holds the real folder name
    // afterwards.
    std::string dir = (std::filesystem::temp_directory_path() / "qvshot-XXXXXX").string();
    if (!::mkdtemp(dir.data()))
        return 1;
    ::setenv("QV_STATE_DIR", dir.c_str(), 1);
    int status = 1;
    {
        // The block makes the dialog, the board and the tray end before their state folder is
        // removed below.
        qv::window::FakeTray tray;
        CMonitorApp app;
        char program[] = "qvwatch";
        char word[] = "supervisorkey";
        char* argv[] = {program, word};
        // A count of 1 hides the second word, so the same array serves both modes.
        app.SetCommandLine(supervisor ? 2 : 1, argv);
        qv::sim::Board board;
        CQV_Registry defaults;
        // The defaults go in first, so that prepare can overwrite single settings.
        defaults.CreateDefaultReg();
        if (board.IsOpen())
            prepare(board);
        CMonitorDlg dlg;
        if (board.IsOpen() && dlg.InitDriver() == 1 && dlg.Create()) {
            dlg.ShowWindow(SW_SHOW);
            for (int poll = 0; poll < 2; ++poll)
                dlg.OnTimer(kPollTimerId);
            // pick runs after the polls but before the messages are pumped, so a window it opens
            // gets the same 200 ms to paint.
            const HWND target = pick ? pick(dlg) : dlg.m_hWnd;
            qv::window::PumpMessagesFor(200);
            status = qv::window::SaveWindowImage(target, path) ? 0 : 1;
            dlg.DestroyWindow();
        }
        if (status != 0)
            std::fprintf(stderr, "qvshot: the monitor window could not be photographed\n");
    }
    std::error_code ec;
    // With the error_code overload a failed removal neither throws nor changes the status.
    std::filesystem::remove_all(dir, ec);
    return status;
}

} // namespace qv::shot

namespace {

void TwelveVoltsFail(qv::sim::Board& board) {
    board.SetValue(2, 13500); // +12V out of range: its row shows "Error"
}

const qv::shot::SceneRegistrar kSupervisor(
    {"monitor-supervisor", "qvwatch main window, supervisor mode (+12V failing)",
     [](const std::string& path) { return qv::shot::ShootMonitor(path, true, TwelveVoltsFail); }});
const qv::shot::SceneRegistrar
    kUser({"monitor-user", "qvwatch main window, user mode (+12V failing)",
           [](const std::string& path) { return qv::shot::ShootMonitor(path, false, TwelveVoltsFail); }});
const qv::shot::SceneRegistrar kStoreNoticeScene(
    {"notice-store", "qvwatch notice window: the settings store cannot be read", [](const std::string& path) {
         return qv::shot::ShootMonitor(path, true, TwelveVoltsFail, [](CMonitorDlg& dlg) {
             dlg.ShowNotice(kStoreNotice);
             return dlg.m_dlgNotice.m_hWnd;
         });
     }});

} // namespace
