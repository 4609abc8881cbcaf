#pragma once
// The socket library of the original platform, over POSIX sockets: start-up and clean-up
// (FailWsaStartupForTest makes the start-up fail with WSASYSNOTREADY, for testing that path), the socket
// address types, the error codes the system's code compares against, and the local host's
// addresses. The address conversions (inet_addr, inet_ntoa, htons ...) are the POSIX ones, which
// behave as the original's. The blocking socket class is CSocket.h.
#include "platform/WinTypes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <vector>

inline constexpr WORD MAKEWORD(BYTE low, BYTE high) {
    return static_cast<WORD>(low | (high << 8));
}

struct WSADATA {
    WORD wVersion;     // version the caller is to use: the one asked for, at most 2.2
    WORD wHighVersion; // highest version offered: 2.2
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;

using SOCKET = int;
using SOCKADDR = sockaddr;
using SOCKADDR_IN = sockaddr_in;
using LPSOCKADDR = sockaddr*;
inline constexpr SOCKET INVALID_SOCKET = -1;
inline constexpr int SOCKET_ERROR = -1;

// Error codes, with the original numbers.
inline constexpr int WSAEINTR = 10004; // a blocking call was cancelled
inline constexpr int WSAEBADF = 10009;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036; // another blocking call is under way on the socket
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEMSGSIZE = 10040; // the datagram was larger than the buffer
inline constexpr int WSAEPROTONOSUPPORT = 10043;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054; // a datagram sent earlier was refused by its peer
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSASYSNOTREADY = 10091;
inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSANOTINITIALISED = 10093;

// The calling thread's last socket error (the same cell as GetLastError).
int WSAGetLastError();
void WSASetLastError(int iError);

// 0 on success, else the error number (the WSA error codes above).
int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
// 0 after a successful WSAStartup (one clean-up per start-up); SOCKET_ERROR without one.
int WSACleanup();

namespace qv {

// The error code of a POSIX errno value (EMSGSIZE -> WSAEMSGSIZE, ECONNREFUSED -> WSAECONNRESET ...).
int WsaErrorOf(int errnoValue);

// The IPv4 addresses of this machine, host byte order (127.0.0.1 is 0x7F000001): every address of
// an interface that is up, in the order the system lists them, loopback included. This is what
// the original's look-up of the local host name gave; on Linux that look-up often yields only a
// loopback address, so the interfaces are asked instead. Nothing when they cannot be listed.
std::optional<std::vector<std::uint32_t>> LocalAddresses();

// Tests: what LocalAddresses gives from now on instead of the machine's list (nothing: the listing
// fails); ResetLocalAddressesForTest returns to the machine's.
void SetLocalAddressesForTest(std::optional<std::vector<std::uint32_t>> addresses);
void ResetLocalAddressesForTest();

// Tests: WSAStartup fails with WSASYSNOTREADY while fail is set, as a machine without a network
// stack would make it fail.
void FailWsaStartupForTest(bool fail);

// This computer's own host entry, as the original's host look-up of the local machine gave it:
// the local addresses without the loopback ones -- or 127.0.0.1 alone when there is no other (a
// machine without a network). Nothing when the addresses cannot be listed.
std::optional<std::vector<std::uint32_t>> LocalHostAddresses();
// The same rule over a given list.
std::vector<std::uint32_t> HostEntryOf(const std::vector<std::uint32_t>& addresses);

// Tests: LocalAddresses answers the list (nothing: a failing listing) for one scope.
class ScopedHostAddresses {
public:
    explicit ScopedHostAddresses(std::optional<std::vector<std::uint32_t>> addresses) {
        SetLocalAddressesForTest(std::move(addresses));
    }
    ~ScopedHostAddresses() { ResetLocalAddressesForTest(); }
    ScopedHostAddresses(const ScopedHostAddresses&) = delete;
    ScopedHostAddresses& operator=(const ScopedHostAddresses&) = delete;
};

} // namespace qv
