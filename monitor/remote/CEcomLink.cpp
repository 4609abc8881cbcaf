#include "monitor/remote/CEcomLink.h"

#include "monitor/remote/CEcom.h"
#include "monitor/remote/service/EcomItems.h"
#include "monitor/remote/wire/DeviceCodes.h"
#include "platform/Sockets.h"
#include "platform/window/CWnd.h"
#include "platform/window/SendWait.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD kStopWaitMs = 5000;
constexpr DWORD kLoopback = 0x7F000001;
constexpr DWORD kBroadcast = 0xFFFFFFFF;

// The local address the service is started for, or false when none fits: the configured
// interface when the machine has it (an empty list counts as having it), else with an automatic
// interface the first address that is neither loopback nor broadcast.
bool ChooseLocalAddress(DWORD dwInterface, DWORD& chosen) {
    const auto addresses = qv::LocalAddresses();
    if (!addresses)
        return false;
    if (dwInterface != 0) {
        chosen = dwInterface;
        return addresses->empty() ||
               std::find(addresses->begin(), addresses->end(), dwInterface) != addresses->end();
    }
    for (DWORD a : *addresses) {
        if (a != kBroadcast && a != kLoopback) {
            chosen = a;
            return true;
        }
    }
    return false;
}

} // namespace

CEcomLink::CEcomLink() = default;

CEcomLink::~CEcomLink() {
    Stop();
    // A thread that outlived its stop would still reach this holder; wait until it has ended.
    for (CEcom* p : m_ending) {
        qv::window::WaitAnsweringSends(p->m_hThread, INFINITE);
        delete p;
    }
}

void CEcomLink::SetWindow(HWND hWnd) {
    m_hWnd = hWnd;
}

BOOL CEcomLink::Start(int nPort, DWORD dwInterface, int nFilter, DWORD dwServer1, DWORD dwServer2) {
    ReapEnded(0);
    if (m_pEcom)
        return FALSE;
    DWORD local = 0;
    if (!ChooseLocalAddress(dwInterface, local))
        return FALSE;
    auto* p = static_cast<CEcom*>(
        AfxBeginThread(RUNTIME_CLASS(CEcom), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    if (!p)
        return FALSE;
    p->m_SockAddr.sin_family = AF_INET;
    p->m_SockAddr.sin_addr.s_addr = htonl(dwInterface);
    p->m_SockAddr.sin_port = htons(static_cast<std::uint16_t>(nPort + 1));
    p->m_dwInterface = dwInterface;
    p->m_dwLocalAddress = local;
    p->m_nPort = nPort;
    p->m_nFilter = nFilter;
    p->m_dwServer1 = dwServer1;
    p->m_dwServer2 = dwServer2;
    p->m_pLink = this;
    p->m_nStatus = 1;
    p->m_bAutoDelete = FALSE;
    m_pEcom = p;
    p->ResumeThread();
    return TRUE;
}

void CEcomLink::Stop() {
    if (!m_pEcom)
        return;
    CEcom* p = m_pEcom;
    m_pEcom = nullptr;
    p->PostThreadMessage(WM_QUIT, 0, 0);
    if (qv::window::WaitAnsweringSends(p->m_hThread, kStopWaitMs) == WAIT_OBJECT_0)
        delete p;
    else
        m_ending.push_back(p);
    // A write the thread sent has been answered before it could end: none is left queued.
    ReapEnded(0);
}

void CEcomLink::Close() {
    if (GetStatus() != 0)
        Stop();
    m_hWnd = 0;
}

int CEcomLink::GetStatus() const {
    return m_pEcom ? m_pEcom->m_nStatus.load() : 0;
}

BOOL CEcomLink::IsBound() const {
    return m_pEcom && m_pEcom->m_nStatus.load() == 1 && m_pEcom->m_bBound.load() ? TRUE : FALSE;
}

BOOL CEcomLink::IsSameSetting(int nPort, DWORD dwInterface, int nFilter, DWORD dwServer1,
                              DWORD dwServer2) const {
    const CEcom* p = m_pEcom;
    if (!p || p->m_nPort != nPort || p->m_nFilter != nFilter || p->m_dwServer1 != dwServer1 ||
        p->m_dwServer2 != dwServer2)
        return FALSE;
    // An automatic interface is not compared by the address it found, which may change; but a
    // change between automatic and a fixed interface is a change.
    return p->m_dwInterface == dwInterface ? TRUE : FALSE;
}

DWORD CEcomLink::GetPeerAddress() const {
    return m_pEcom ? m_pEcom->m_dwPeerAddress.load() : 0;
}

void CEcomLink::SetData(const ECOM_DATA* pData) {
    if (!pData)
        return;
    const std::lock_guard lock(m_dataMutex);
    std::memcpy(&m_Data, pData, sizeof m_Data);
    m_Data.value[qv::ecom::kValueErr] &= m_Data.value[qv::ecom::kValueErrm];
}

int CEcomLink::GetItem(int nItem, short* pValue) {
    const std::lock_guard lock(m_dataMutex);
    return qv::ecom::ReadItem(m_Data, nItem, pValue);
}

int CEcomLink::SetItem(int nItem, short nValue) {
    const auto write = qv::ecom::WindowWriteFor(nItem, nValue);
    if (!write)
        return qv::ecom::kResultReadOnly;
    const HWND hWnd = m_hWnd;
    // Without its window nobody carries the write out: that is no success.
    if (!hWnd || !IsWindow(hWnd))
        return qv::ecom::kResultFailed;
    const LRESULT answer = ::SendMessage(hWnd, WM_ECOM_WRITE, static_cast<WPARAM>(write->item), write->value);
    return qv::ecom::ResultOfWindowAnswer(static_cast<long>(answer));
}

void CEcomLink::ReapEnded(DWORD ms) {
    std::erase_if(m_ending, [ms](CEcom* p) {
        if (WaitForSingleObject(p->m_hThread, ms) != WAIT_OBJECT_0)
            return false;
        delete p;
        return true;
    });
}
