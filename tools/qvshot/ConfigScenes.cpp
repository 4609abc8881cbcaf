// Scenes of the settings program (qvshot-config): the real sheet on a fresh simulated board in a
// temporary state folder, one picture per page, and messages 5 (timeout out of range) and 6
// (save the changes?) as the sheet shows them.
#include "Scenes.h"

#include "config/CQV_PropertyPageWDT.h"
#include "config/CQV_PropertySheet.h"
#include "config/ConfigIds.h"
#include "devices/sim/Board.h"
#include "platform/Sockets.h"
#include "platform/window/MessagePump.h"
#include "platform/window/ModalScript.h"
#include "platform/window/WindowGrab.h"
#include "settings/CQV_Registry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Runs the sheet in a state folder of its own; `shoot` runs inside its modal loop and returns
// the scene's status; the sheet is then closed without saving.
int WithSheet(const std::function<int(CQV_PropertySheet&)>& shoot) {
    std::string dir = (std::filesystem::temp_directory_path() / "qvshot-XXXXXX").string();
    if (!::mkdtemp(dir.data()))
        return 1;
    ::setenv("QV_STATE_DIR", dir.c_str(), 1);
    ::setenv("QV_OSVERSION", "2.4.0", 1); // NT 4.0: the mirror page shows its turn-off list
    int status = 1;
    {
        qv::ScopedHostAddresses host(std::vector<DWORD>{0xC0A80005}); // 192.168.0.5
        qv::sim::Board board;
        CQV_Registry().CreateDefaultReg();
        const char* policies[][2] = {{"Never", "0"}, {"After 5 min", "300"}, {"After 30 min", "1800"}};
        for (int i = 0; i < 3; ++i)
            for (const char* name : {"Item", "Time"}) {
                CString key;
                key.Format("MIRROR\\Policies\\%02d", i);
                CQV_Registry reg(key);
                reg.m_strValueName = name;
                std::snprintf(reg.m_szRegBuff, sizeof reg.m_szRegBuff, "%s", policies[i][name[0] == 'T']);
                reg.Write();
            }
        CQV_PropertySheet sheet;
        sheet.SetTitle("Orvane Property");
        qv::window::ScriptNextModal([&](CDialog&) {
            status = shoot(sheet);
            if (sheet.m_hWnd)
                sheet.EndDialog(IDCANCEL);
        });
        sheet.DoModal();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}

int Save(HWND hwnd, const std::string& path) {
    qv::window::PumpMessagesFor(150);
    if (qv::window::SaveWindowImage(hwnd, path))
        return 0;
    std::fprintf(stderr, "qvshot: cannot photograph the window into %s\n", path.c_str());
    return 1;
}

int ShootPage(int page, const std::string& path) {
    return WithSheet([&](CQV_PropertySheet& sheet) {
        if (!sheet.SetActivePage(page))
            return 1;
        return Save(sheet.m_hWnd, path);
    });
}

// Message 5: 300 in the timeout box, then OK.
int ShootTimeoutMessage(const std::string& path) {
    return WithSheet([&](CQV_PropertySheet& sheet) {
        int status = 1;
        sheet.m_pPageWdt->SetDlgItemText(static_cast<int>(IDC_WDT_TIMEOUT), "300");
        qv::window::ScriptNextModal([&](CDialog& box) {
            status = Save(box.m_hWnd, path);
            qv::window::PressButton(box, 5500);
        });
        sheet.OnButtonOk();
        return status;
    });
}

// Message 6: a change, then Cancel; the question is answered "Cancel".
int ShootSaveQuestion(const std::string& path) {
    return WithSheet([&](CQV_PropertySheet& sheet) {
        int status = 1;
        qv::window::PressButton(*sheet.m_pPageWdt, static_cast<int>(IDC_WDT_BUZZER));
        qv::window::ScriptNextModal([&](CDialog& box) {
            status = Save(box.m_hWnd, path);
            qv::window::PressButton(box, 5502);
        });
        sheet.OnButtonCancel();
        return status;
    });
}

struct PageScene {
    const char* name;
    const char* description;
};
constexpr PageScene kPages[CQV_PropertySheet::kPageCount] = {
    {"config-wdt", "qvconfig, page \"Watchdog Timer\""},
    {"config-input", "qvconfig, page \"Universal Input\""},
    {"config-volt", "qvconfig, page \"Voltage\""},
    {"config-temp", "qvconfig, page \"Temperature\""},
    {"config-misc", "qvconfig, page \"Remote Reset\""},
    {"config-light", "qvconfig, page \"Backlight\""},
    {"config-mirror", "qvconfig, page \"Mirror\" (NT 4.0)"},
    {"config-remoteras", "qvconfig, page \"Remote RAS\""},
    {"config-smart", "qvconfig, page \"SMART\""},
};

const bool kRegistered = [] {
    for (int i = 0; i < CQV_PropertySheet::kPageCount; ++i)
        qv::shot::Scenes().push_back({kPages[i].name, kPages[i].description,
                                      [i](const std::string& path) { return ShootPage(i, path); }});
    qv::shot::Scenes().push_back(
        {"config-message5", "qvconfig, message 5: timeout out of range", ShootTimeoutMessage});
    qv::shot::Scenes().push_back(
        {"config-message6", "qvconfig, message 6: save the changes?", ShootSaveQuestion});
    return true;
}();

} // namespace
