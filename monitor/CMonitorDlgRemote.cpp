// CMonitorDlg: the status record (StatusRecord) handed to the remote service, the service kept in
// step with its "NETRAS" settings once a poll, and the writes remote stations make, carried out on
// this window's thread.
//
// Failures are told to the operator in the notice window and to syslog: a start that fails shows
// "Remote RAS Error." at every poll until one succeeds; a socket that cannot be bound, and a
// request log that cannot be written, show it once until they clear.
#include "monitor/CMonitorDlg.h"
#include "monitor/remote/NetRasSettings.h"
#include "monitor/remote/PowerRequest.h"
#include "platform/Sockets.h"

#include <string>

using namespace qv::remote;

namespace {

constexpr const char* kRemoteError = "Remote RAS Error.";
constexpr const char* kRequestLogError = "Request Log Error.";

std::string Dotted(DWORD address) {
    in_addr a{};
    a.s_addr = htonl(address);
    return inet_ntoa(a);
}

std::string Where(const RemoteSettings& s) {
    return Dotted(s.interfaceAddress) + " port " + std::to_string(s.port + 1);
}

// The outputs a station may switch: data item, "NETRAS" gate, driver output (0: universal output).
struct RemoteOutput {
    WPARAM item;
    int gate;
    int output;
};
constexpr RemoteOutput kRemoteOutputs[] = {
    {11, kNetRasDout, 0},
    {12, kNetRasAlam, 3},
    {13, kNetRasLamp, 2},
};

} // namespace

void CMonitorDlg::AttachRemoteService() {
    m_Remote.SetWindow(m_hWnd);
}

void CMonitorDlg::CloseRemoteService() {
    m_Remote.Close();
}

// At start (a fresh record) and at poll step 17.
void CMonitorDlg::RefreshStatusRecord() {
    m_status.ReadValues(m_nEnabled, m_metrics);
    UpdateRemoteService();
}

void CMonitorDlg::UpdateRemoteService() {
    m_Remote.SetData(&m_status.Data());
    const RemoteSettings& s = m_remoteSettings.Get(ReadRemoteSettings);
    const int nStatus = m_Remote.GetStatus();
    if (m_remoteOn.Get([] { return NetRasFlag(kNetRasFlag); }) != 1) {
        if (nStatus != 0)
            m_Remote.Stop();
        m_RemoteExposure.Stopped();
        return;
    }
    switch (nStatus) {
    case 0:
        StartRemoteService(s);
        break;
    case 1:
        if (m_Remote.IsSameSetting(s.port, s.interfaceAddress, s.filter, s.server1, s.server2)) {
            // A thread that has not bound yet may still fail to: a failed bind stays told until
            // the socket is seen bound, so a port that cannot be had is told once, not each retry.
            if (m_Remote.IsBound())
                RemoteServiceRuns();
        } else {
            m_Remote.Stop();
            StartRemoteService(s);
        }
        break;
    default: // ended by itself: stopped now, started again at the next poll
        if (nStatus == 4 && m_RemoteTrouble.Report(Trouble::BindFailed, "cannot bind UDP " + Where(s)))
            ShowNotice(kRemoteError);
        if (nStatus == 3)
            m_RemoteTrouble.Report(Trouble::ReceiveFailed,
                                   "receive failed on UDP " + Where(s) + "; restarting");
        m_Remote.Stop();
        break;
    }
}

void CMonitorDlg::StartRemoteService(const RemoteSettings& s) {
    if (m_Remote.Start(s.port, s.interfaceAddress, s.filter, s.server1, s.server2)) {
        m_RemoteTrouble.Clear(Trouble::StartFailed);
        m_RemoteExposure.Started(s.filter == 1, NetRasFlag(kNetRasReset) == 1, Where(s));
        // A socket that could not be bound keeps its notice until the service is seen running.
        if (!m_RemoteTrouble.Active(Trouble::BindFailed))
            CloseNoticeOf(kRemoteError);
        return;
    }
    m_RemoteTrouble.Report(Trouble::StartFailed, "cannot start on " + Where(s) + ": no such local address");
    ShowNotice(kRemoteError);
}

void CMonitorDlg::RemoteServiceRuns() {
    if (m_RemoteTrouble.Active(Trouble::BindFailed))
        CloseNoticeOf(kRemoteError);
    m_RemoteTrouble.Clear(Trouble::BindFailed);
    m_RemoteTrouble.Clear(Trouble::ReceiveFailed);
}

LRESULT CMonitorDlg::OnEcomWrite(WPARAM wParam, LPARAM lParam) {
    if (wParam == 14) {
        bool bLogFailed = false;
        const int nResult =
            PowerRequestStep(m_Remote.GetPeerAddress(), static_cast<WORD>(lParam), &bLogFailed);
        if (bLogFailed && m_RemoteTrouble.Report(Trouble::RequestLogFailed, "cannot write REQUEST.LOG"))
            ShowNotice(kRequestLogError);
        else if (!bLogFailed)
            m_RemoteTrouble.Clear(Trouble::RequestLogFailed);
        return nResult;
    }
    for (const RemoteOutput& o : kRemoteOutputs) {
        if (o.item != wParam)
            continue;
        if (NetRasFlag(o.gate) != 1)
            return 3;
        // The plain calls: neither the "INVERT" settings nor the actions' latches apply here.
        const int nValue = static_cast<int>(lParam);
        const int nDone = o.output == 0 ? SetWarningDOUT(nValue) : SetWarningOut(o.output, nValue);
        return nDone != 0 ? 0 : 1;
    }
    return 1;
}
