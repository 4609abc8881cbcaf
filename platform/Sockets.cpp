/*
 * Emulates the start-up, clean-up and error calls of Winsock over POSIX and lists the machine's
 * IPv4 addresses. Successful start-ups are counted in an atomic, and each clean-up takes one off
 * that count. LocalHostAddresses gets its list from LocalAddresses, which prefers a test's
 * override to the real interfaces, and passes it through HostEntryOf to drop loopback. The
 * override and its flag are read and written under one mutex.
 */
#include "platform/Sockets.h"

#include "platform/Handles.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::atomic<int> g_startups{0};
std::atomic<bool> g_failStartup{false}; // a test's: no program sets it

constexpr WORD kHighest = MAKEWORD(2, 2);

} // namespace

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
    if (g_failStartup)
        return WSASYSNOTREADY;
    if (!lpWSAData)
        return WSAEFAULT;
    // The low byte holds the major version and the high byte the minor one: 0x0101 asks for 1.1,
    // 0x0002 for 2.0.
    const BYTE major = static_cast<BYTE>(wVersionRequested & 0xFF);
    const BYTE minor = static_cast<BYTE>(wVersionRequested >> 8);
    if (major < 1)
        return WSAVERNOTSUPPORTED;
    // Compared part by part, because the word as a number puts the minor version first: 1.3 is
    // 0x0301, numerically above 2.2 (0x0202), yet it is granted as asked.
    const bool aboveHighest = major > 2 || (major == 2 && minor > 2);
    std::memset(lpWSAData, 0, sizeof *lpWSAData);
    lpWSAData->wVersion = aboveHighest ? kHighest : wVersionRequested;
    lpWSAData->wHighVersion = kHighest;
    std::strcpy(lpWSAData->szDescription, "POSIX sockets");
    std::strcpy(lpWSAData->szSystemStatus, "Running");
    lpWSAData->iMaxSockets = 32767;
    lpWSAData->iMaxUdpDg = 65467;
    // Counted only after every refusal has returned, so a failed start-up leaves nothing for
    // WSACleanup to take back.
    ++g_startups;
    return 0;
}

int WSACleanup() {
    int count = g_startups.load();
    // A failed exchange reloads count, so the loop retries with the current value and stops at
    // zero. A plain decrement could take the count below zero when two threads clean up at once.
    while (count > 0) {
        if (g_startups.compare_exchange_weak(count, count - 1))
            return 0;
    }
    return SOCKET_ERROR;
}

namespace {

std::mutex g_addressesMutex;
// Nothing here means a listing that fails, so a separate flag has to tell whether an override is
// in force.
std::optional<std::vector<std::uint32_t>> g_testAddresses;
bool g_useTestAddresses = false;

} // namespace

int WSAGetLastError() {
    return static_cast<int>(GetLastError());
}

void WSASetLastError(int iError) {
    SetLastError(static_cast<DWORD>(iError));
}

namespace qv {

int WsaErrorOf(int errnoValue) {
    switch (errnoValue) {
    case EINTR:
        return WSAEINTR;
    case EBADF:
        return WSAEBADF;
    case EACCES:
    case EPERM:
        return WSAEACCES;
    case EFAULT:
        return WSAEFAULT;
    case EINVAL:
        return WSAEINVAL;
    case EMFILE:
    case ENFILE:
        return WSAEMFILE;
    case EAGAIN:
        return WSAEWOULDBLOCK;
    case ENOTSOCK:
        return WSAENOTSOCK;
    case EMSGSIZE:
        return WSAEMSGSIZE;
    case EPROTONOSUPPORT:
        return WSAEPROTONOSUPPORT;
    case EAFNOSUPPORT:
        return WSAEAFNOSUPPORT;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case ENETDOWN:
        return WSAENETDOWN;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case ECONNABORTED:
        return WSAECONNABORTED;
    case ECONNREFUSED: // a UDP socket learns of an earlier datagram's refusal on a later call
    case ECONNRESET:
        return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
        return WSAENOBUFS;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    // An errno without a case, 0 included, also becomes WSAEINVAL, so the result means something
    // only after a failed call.
    default:
        return WSAEINVAL;
    }
}

std::optional<std::vector<std::uint32_t>> LocalAddresses() {
    {
        const std::lock_guard lock(g_addressesMutex);
        if (g_useTestAddresses)
            return g_testAddresses;
    }
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return std::nullopt;
    std::vector<std::uint32_t> addresses;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface entry may carry no address at all, so the pointer is tested before its
        // family is read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP))
            continue;
        addresses.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr));
    }
    ::freeifaddrs(list);
    return addresses;
}

void SetLocalAddressesForTest(std::optional<std::vector<std::uint32_t>> addresses) {
    const std::lock_guard lock(g_addressesMutex);
    g_useTestAddresses = true;
    g_testAddresses = std::move(addresses);
}

void ResetLocalAddressesForTest() {
    const std::lock_guard lock(g_addressesMutex);
    g_useTestAddresses = false;
    g_testAddresses.reset();
}

std::vector<std::uint32_t> HostEntryOf(const std::vector<std::uint32_t>& addresses) {
    std::vector<std::uint32_t> entry;
    for (std::uint32_t a : addresses)
        if ((a >> 24) != 127)
            entry.push_back(a);
    if (entry.empty() && !addresses.empty())
        entry.push_back(0x7F000001); // 127.0.0.1
    return entry;
}

std::optional<std::vector<std::uint32_t>> LocalHostAddresses() {
    const auto addresses = LocalAddresses();
    if (!addresses)
        return std::nullopt;
    return HostEntryOf(*addresses);
}

void FailWsaStartupForTest(bool fail) {
    g_failStartup = fail;
}

} // namespace qv
