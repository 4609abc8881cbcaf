// Scenes of the mirror set and SMART: the supervisor window while the set rebuilds (both disks
// good, so "GMLVIEW" is usable) with a SMART list of one failing disk and one without SMART; the
// user window with the set reduced and both disks' SMART good; and the box shown when a SMART log
// file cannot be opened.
#include "MonitorShot.h"
#include "Scenes.h"

#include "monitor/MonitorMessages.h"
#include "platform/window/Afx.h"
#include "platform/window/ModalScript.h"
#include "platform/window/WindowGrab.h"

#include <cstdio>

namespace {

void Rebuilding(qv::sim::Board& board) {
    qv::shot::StoreSetting("MIRROR", "Flag", "1");
    board.SetArrayStatus(3);
    board.SetActiveDisk(0);
    board.EditAttribute(0, 5, qv::sim::AttributeField::Current, 20); // below its threshold 36: "Error"
    board.SetSmartVersion(1, 0, 0);                                  // disk 1 without SMART: "Not Support"
}

void Reduced(qv::sim::Board& board) {
    qv::shot::StoreSetting("MIRROR", "Flag", "1");
    board.SetArrayStatus(4);
    board.SetDiskState(0, 2); // master broken
    board.SetActiveDisk(1);
}

int LogErrorBox(const std::string& path) {
    int status = 1;
    qv::window::ScriptNextModal([&](CDialog& box) {
        status = qv::window::SaveWindowImage(box.m_hWnd, path) ? 0 : 1;
        qv::window::PressButton(box, 5500);
    });
    qv::monitor::ShowMessage(qv::monitor::Message::SmartLogNotOpened);
    if (status != 0)
        std::fprintf(stderr, "qvshot: the box could not be photographed\n");
    return status;
}

const qv::shot::SceneRegistrar
    kRebuild({"monitor-mirror-rebuild",
              "qvwatch supervisor window: mirror set rebuilding, SMART Error and Not Support",
              [](const std::string& path) { return qv::shot::ShootMonitor(path, true, Rebuilding); }});
const qv::shot::SceneRegistrar
    kReduced({"monitor-mirror-reduced", "qvwatch user window: mirror set reduced, master broken",
              [](const std::string& path) { return qv::shot::ShootMonitor(path, false, Reduced); }});
const qv::shot::SceneRegistrar kLogBox({"smart-log-error", "message box 7: a SMART log file not opened",
                                        LogErrorBox});

} // namespace
