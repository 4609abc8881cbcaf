#pragma once
// Photographs the real CMonitorDlg on a fresh simulated board in a temporary state folder, after
// two polls: prepare sets the board and the settings first (the defaults are in place). With pick,
// the window it names (opened by it, if need be) is photographed instead of the main window.
#include "devices/sim/Board.h"
#include "platform/WinTypes.h"

class CMonitorDlg;

#include <functional>
#include <string>

namespace qv::shot {

int ShootMonitor(const std::string& path, bool supervisor,
                 const std::function<void(qv::sim::Board&)>& prepare,
                 const std::function<HWND(CMonitorDlg&)>& pick = nullptr);

// A REG_SZ setting below SOFTWARE\QV3820\key.
void StoreSetting(const char* key, const char* name, const char* value);

} // namespace qv::shot
