#pragma once
// The monitor window's holder of the remote service. The window thread starts, stops and asks
// the service through it, and hands it the status record once a poll (SetData); the service
// thread reads the record's items (GetItem) and has the window carry out writes (SetItem, which
// sends WM_ECOM_WRITE and waits for the answer).
#include "monitor/remote/service/EcomData.h"
#include "platform/WinUser.h"

#include <atomic>
#include <mutex>
#include <vector>

class CEcom;

// Sent by the service thread: wParam = data item 11 to 14, lParam = value. The window answers
// 0 when the write was done, 1 when the driver call failed or the item is unknown, 3 when the
// settings forbid it.
inline constexpr UINT WM_ECOM_WRITE = WM_USER + 300; // 0x52C

class CEcomLink {
public:
    CEcomLink();
    // Stops a running service.
    ~CEcomLink();
    CEcomLink(const CEcomLink&) = delete;
    CEcomLink& operator=(const CEcomLink&) = delete;

    void SetWindow(HWND hWnd);
    // Starts the service on UDP port nPort + 1 of the interface (host byte order, 0 = every
    // interface); servers in host byte order. FALSE, and no service, when the interface is not
    // one of this machine's, when automatic and the machine has no address but loopback, or when
    // no thread can be made. A socket that cannot be bound shows later, as status 4.
    BOOL Start(int nPort, DWORD dwInterface, int nFilter, DWORD dwServer1, DWORD dwServer2);
    // Ends the service: a quit to its thread, at most 5000 ms of waiting, during which the window
    // thread still answers the thread's writes. A thread that has not ended by then is kept (and
    // deleted once it has ended), never released while it runs. Afterwards GetStatus gives 0.
    void Stop();
    // At the window's end: Stop when a service exists, then forget the window.
    void Close();
    // 0 no service; 1 starting or running; 2 ended by a quit; 3 ended by a receive failure;
    // 4 socket creation or binding failed.
    int GetStatus() const;
    // TRUE once the running service's socket is bound (status 1 is then running, not starting).
    BOOL IsBound() const;
    // TRUE when the running service was started with this port, interface, filter and servers.
    BOOL IsSameSetting(int nPort, DWORD dwInterface, int nFilter, DWORD dwServer1, DWORD dwServer2) const;
    // Source address (network byte order) of the datagram the service is handling; 0 without one.
    DWORD GetPeerAddress() const;

    // The status record: copied whole, then ERR := ERR AND ERRM.
    void SetData(const ECOM_DATA* pData);
    // The data items (service thread); result codes of the protocol.
    int GetItem(int nItem, short* pValue);
    int SetItem(int nItem, short nValue);

    CEcom* m_pEcom = nullptr;
    std::atomic<HWND> m_hWnd{0};

private:
    // Deletes the kept threads that have ended within ms.
    void ReapEnded(DWORD ms);

    mutable std::mutex m_dataMutex; // the window thread writes m_Data, the service thread reads it
    ECOM_DATA m_Data{};
    std::vector<CEcom*> m_ending; // stopped services whose thread had not ended in time
};
