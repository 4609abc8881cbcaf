#include "monitor/remote/NetRasSettings.h"

#include "platform/Sockets.h"
#include "settings/CQV_Registry.h"

#include <climits>

namespace qv::remote {
namespace {

// Reads the value into reg's buffer; false when it cannot be read.
bool Read(CQV_Registry& reg, int nAccess) {
    reg.SetRegAccessKey("NETRAS", nAccess);
    return reg.Read() == ERROR_SUCCESS;
}

} // namespace

int NetRasFlag(int nAccess) {
    CQV_Registry reg("NETRAS");
    int nOn = 0;
    if (Read(reg, nAccess))
        reg.GetRegBuffChk(&nOn);
    return nOn;
}

NetRasFlags ReadNetRasFlags() {
    NetRasFlags flags;
    for (int nAccess = kNetRasFlag; nAccess <= kNetRasErr; ++nAccess)
        flags.on[static_cast<std::size_t>(nAccess)] = NetRasFlag(nAccess);
    return flags;
}

DWORD NetRasAddress(int nAccess) {
    CQV_Registry reg("NETRAS");
    if (!Read(reg, nAccess))
        return 0;
    return ntohl(inet_addr(reg.m_szRegBuff));
}

int ParsePort(const char* text) {
    unsigned long long value = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // Tested after each digit, so value is at most about ten times INT_MAX here and cannot
        // overflow however long the text is: "99999" stays 99999, "9999999999" gives INT_MAX.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

int NetRasPort() {
    CQV_Registry reg("NETRAS");
    return Read(reg, kNetRasPort) ? ParsePort(reg.m_szRegBuff) : 0;
}

RemoteSettings ReadRemoteSettings() {
    RemoteSettings s;
    s.interfaceAddress = NetRasAddress(kNetRasInterface);
    s.port = NetRasPort();
    s.filter = NetRasFlag(kNetRasFilter);
    s.server1 = NetRasAddress(kNetRasServer1);
    s.server2 = NetRasAddress(kNetRasServer2);
    return s;
}

} // namespace qv::remote
