#pragma once
// Photographs the real CMonitorDlg on a fresh simulated board in a temporary state folder, after
// two polls: prepare sets the board and the settings first (the defaults are in place).
#include "devices/sim/Board.h"

#include <functional>
#include <string>

namespace qv::shot {

int ShootMonitor(const std::string& path, bool supervisor,
                 const std::function<void(qv::sim::Board&)>& prepare);

// A REG_SZ setting below SOFTWARE\QV3820\key.
void StoreSetting(const char* key, const char* name, const char* value);

} // namespace qv::shot
