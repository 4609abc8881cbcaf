// qvwatch: the resident health monitor. "qvwatch supervisorkey" runs it in supervisor mode.
#include "monitor/CMonitorApp.h"

CMonitorApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
