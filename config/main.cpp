// qvconfig: the settings program of the health monitor.
#include "config/CConfigApp.h"

CConfigApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
