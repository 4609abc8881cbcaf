#pragma once
// The remote service's settings, key "NETRAS", read through the settings store; the poll keeps
// what it read only while the store proves them unchanged (settings/SettingsMemo.h).
#include "platform/WinTypes.h"

#include <array>
#include <cstddef>

namespace qv::remote {

// Access numbers of "NETRAS".
enum NetRasValue {
    kNetRasFlag = 0,     // the service is on
    kNetRasVoltate = 1,  // remote stations may read the voltages,
    kNetRasTempture = 2, // the temperatures,
    kNetRasDin = 3,      // the universal inputs;
    kNetRasDout = 4,     // read and switch the universal output,
    kNetRasAlam = 5,     // the alarm output,
    kNetRasLamp = 6,     // the lamp output;
    kNetRasReset = 7,    // request a shutdown, reboot, log-off or power-off;
    kNetRasErr = 8,      // read the error words
    kNetRasInterface = 9,
    kNetRasPort = 10,
    kNetRasFilter = 11,
    kNetRasServer1 = 12,
    kNetRasServer2 = 13,
    kNetRasNoLog = 14, // "1": no line in REQUEST.LOG
};

// 1 when the value reads exactly "1"; 0 otherwise, a failed read included.
int NetRasFlag(int nAccess);
// The on/off values from kNetRasFlag to kNetRasErr, each as NetRasFlag reads it.
struct NetRasFlags {
    std::array<int, kNetRasErr + 1> on{};
    int operator[](int nAccess) const { return on[static_cast<std::size_t>(nAccess)]; }
};
NetRasFlags ReadNetRasFlags();

// A dotted address in host byte order; text that is no dotted address gives 255.255.255.255, a
// failed read 0.
DWORD NetRasAddress(int nAccess);
// "Port" as an unsigned decimal number (the conversion stops at the first non-digit); 0 when the
// read fails.
int NetRasPort();

// What the service is started with.
struct RemoteSettings {
    int port = 0;
    DWORD interfaceAddress = 0;
    int filter = 0;
    DWORD server1 = 0;
    DWORD server2 = 0;
    bool operator==(const RemoteSettings&) const = default;
};
RemoteSettings ReadRemoteSettings();

// "Port"'s conversion on its own: leading digits, none 0, too large saturates.
int ParsePort(const char* text);

} // namespace qv::remote
