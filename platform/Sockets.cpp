#include "platform/Sockets.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> g_startups{0};

constexpr WORD kHighest = MAKEWORD(2, 2);

} // namespace

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
    if (const char* fail = std::getenv("QV_WSA_FAIL"); fail && std::strcmp(fail, "1") == 0)
        return WSASYSNOTREADY;
    if (!lpWSAData)
        return WSAEFAULT;
    const BYTE major = static_cast<BYTE>(wVersionRequested & 0xFF);
    const BYTE minor = static_cast<BYTE>(wVersionRequested >> 8);
    if (major < 1)
        return WSAVERNOTSUPPORTED;
    const bool aboveHighest = major > 2 || (major == 2 && minor > 2);
    std::memset(lpWSAData, 0, sizeof *lpWSAData);
    lpWSAData->wVersion = aboveHighest ? kHighest : wVersionRequested;
    lpWSAData->wHighVersion = kHighest;
    std::strcpy(lpWSAData->szDescription, "POSIX sockets");
    std::strcpy(lpWSAData->szSystemStatus, "Running");
    lpWSAData->iMaxSockets = 32767;
    lpWSAData->iMaxUdpDg = 65467;
    ++g_startups;
    return 0;
}

int WSACleanup() {
    int count = g_startups.load();
    while (count > 0) {
        if (g_startups.compare_exchange_weak(count, count - 1))
            return 0;
    }
    return SOCKET_ERROR;
}
