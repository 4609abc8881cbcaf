#pragma once
// The socket library of the original platform, over POSIX sockets. So far only its start-up and
// clean-up; QV_WSA_FAIL=1 makes the start-up fail (WSASYSNOTREADY), for testing that path.
#include "platform/WinTypes.h"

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

inline constexpr int SOCKET_ERROR = -1;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSASYSNOTREADY = 10091;
inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSANOTINITIALISED = 10093;

// 0 on success, else the error number (the WSA error codes above).
int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
// 0 after a successful WSAStartup (one clean-up per start-up); SOCKET_ERROR without one.
int WSACleanup();
