// qvconfig: the settings program of the health monitor. "qvconfig --help" prints what it is and
// opens nothing; any other command line opens the sheet.
#include "config/CConfigApp.h"

#include <cstdio>
#include <cstring>

CConfigApp theApp;

namespace {

constexpr const char* kHelp =
    "usage: qvconfig [--help]\n"
    "The settings program of the QV3820 health monitor: one property sheet, \"Orvane Property\", with\n"
    "a page per monitored item (Watchdog Timer, Universal Input, Voltage, Temperature, Remote Reset,\n"
    "Backlight, Mirror, Remote RAS, SMART). OK saves every page, Cancel asks before it discards.\n"
    "The settings are registry.db in the state folder (QV_STATE_DIR); the running qvwatch reads\n"
    "them at its next poll.\n"
    "\n"
    "  --help    this text\n";

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
        return std::fputs(kHelp, stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    return AfxWinMain(argc, argv);
}
