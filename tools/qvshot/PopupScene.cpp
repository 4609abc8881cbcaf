// Scene "popup": the popup message with three lines, as the event engine builds it on a board
// where +12V and the CPU temperature fail and the mirror set runs reduced, with the buzzer going
// (so "Buzzer Off" is enabled). Runs in a state folder of its own, removed afterwards.
#include "MonitorShot.h"
#include "Scenes.h"

#include "core/ActionTiming.h"
#include "core/CQV_Event.h"
#include "core/CQV_PopupMsgbox.h"
#include "devices/sim/Board.h"
#include "platform/window/MessagePump.h"
#include "platform/window/WindowGrab.h"
#include "settings/CQV_Registry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The window's client area as the window layer's widget draws it.
int SaveWindow(HWND hwnd, const std::string& path) {
    if (!IsWindow(hwnd)) {
        std::fprintf(stderr, "qvshot: the popup window does not exist\n");
        return 1;
    }
    if (!qv::window::SaveClientImage(hwnd, path)) {
        std::fprintf(stderr, "qvshot: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

int RunPopup(const std::string& path) {
    std::string dir = (std::filesystem::temp_directory_path() / "qvshot-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        std::fprintf(stderr, "qvshot: cannot make a state folder\n");
        return 1;
    }
    ::setenv("QV_STATE_DIR", dir.c_str(), 1);
    ::setenv("QV_POWER", "dry-run", 1);
    ::setenv("QV_BEEP_DEVICE", "none", 1);
    int result = 1;
    {
        qv::ActionTiming timing;
        timing.popupReshowMs = 100; // the first raise comes soon, enabling "Buzzer Off"
        qv::ScopedActionTiming fast(timing);
        CQV_Registry().CreateDefaultReg();
        qv::shot::StoreSetting("VOLT", "Message", "1");
        qv::shot::StoreSetting("TEMP", "Message", "1");
        qv::shot::StoreSetting("MIRROR", "Flag", "1");
        qv::sim::Board board;
        board.SetArrayStatus(4);

        CQV_Event engine;
        for (int channel : {2, 8, 13})
            engine.ChkEvent(1, channel);
        engine.SetBuzzerStartFlag(1); // as the poll's StartBuzzer() would, without the tones
        qv::window::PumpMessagesFor(400);
        if (engine.m_pPopupMsgbox)
            result = SaveWindow(engine.m_pPopupMsgbox->GetSafeHwnd(), path);
        else
            std::fprintf(stderr, "qvshot: the engine made no popup\n");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return result;
}

const qv::shot::SceneRegistrar kPopup({"popup", "popup message: +12V, CPU temperature, mirror reduced",
                                       RunPopup});

} // namespace
