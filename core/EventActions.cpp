// The engine's action steps other than the two outputs: buzzer, popup line and shutdown, each once
// per channel until the reset, and the end-of-poll buzzer start and shutdown.
#include "core/CQV_Beep.h"
#include "core/CQV_Event.h"
#include "core/CQV_PopupMsgbox.h"
#include "core/EventSettings.h"
#include "platform/Power.h"

// An item that shuts the computer down does not sound the buzzer. "MIRROR" and "SMART" refuse the
// "Shutdown" read and "LIGHT" has no such value: the fresh buffer stays empty, so they pass.
int CQV_Event::StartBuzzer(int nStatus, int* pFlags, int nChannel, CString key) {
    qv::EventSettings settings(key, nChannel);
    if (settings.ReadFlag(qv::kReadShutdown) == 1)
        return 0;
    if (settings.ReadOn(qv::kReadBuzzer) != 1)
        return 0;
    if (CQV_Beep::ChkBuzzer(nStatus, pFlags, nChannel) != 1)
        return 0;
    pFlags[nChannel] = 1;
    return 1;
}

// Every poll in which a channel newly calls for the buzzer restarts it, also after "Buzzer Off".
int CQV_Event::StartBuzzer() {
    if (m_pBeep) {
        delete m_pBeep; // its window and timer go with it
        m_pBeep = nullptr;
        g_nBuzzerStartFlag = 0;
    }
    m_pBeep = new CQV_Beep(nullptr);
    if (g_nBuzzerStartFlag != 0)
        return 0; // another engine of the process keeps the buzzer going
    SetBuzzerStartFlag(1);
    return m_pBeep->Create() ? 1 : 0;
}

// One popup window collects a line per failing channel until the reset closes it.
void CQV_Event::StartPopupMessage(int nStatus, int* pFlags, int nChannel, CString key) {
    qv::EventSettings settings(key, nChannel);
    if (key != "SMART" && settings.ReadFlag(qv::kReadShutdown) == 1)
        return;
    if (settings.ReadOn(qv::kReadMessage) != 1 || CQV_PopupMsgbox::ChkCreate(pFlags, nStatus, nChannel) != 1)
        return;
    if (!m_pPopupMsgbox || !IsWindow(m_pPopupMsgbox->GetSafeHwnd()))
        m_nPopupCreated = 0;
    if (m_nPopupCreated == 0) {
        delete m_pPopupMsgbox;
        m_pPopupMsgbox = new CQV_PopupMsgbox(AfxGetMainWnd());
        m_pPopupMsgbox->Create();
        m_nPopupCreated = 1;
    }
    m_pPopupMsgbox->MakPopupMessageDialog(nChannel, key);
    m_pPopupMsgbox->ShowWindow(SW_SHOW);
    pFlags[nChannel] = 1;
}

int CQV_Event::StartShutdown(int nStatus, int* pFlags, int nChannel, CString key) {
    qv::EventSettings settings(key, nChannel);
    if (settings.ReadOn(qv::kReadShutdown) != 1)
        return 0;
    return ChkShutdown(nStatus, pFlags, nChannel, key);
}

int CQV_Event::ChkShutdown(int, int* pFlags, int nChannel, CString) {
    if (pFlags[nChannel] != 0)
        return 0;
    pFlags[nChannel] = 1;
    m_nShutdownStartFlag = 1;
    return 1;
}

// The request stays set: the monitor clears it right after with SetShutdownStartFlag(0).
int CQV_Event::StartShutdown() {
    if (m_nShutdownStartFlag != 1)
        return 0;
    ExecuteShutdown();
    return 1;
}

// Failures are not reported: the monitor clears the request either way.
void CQV_Event::ExecuteShutdown() {
    CQV_Registry reg("MISC");
    SetShutdownPrivilege(SE_SHUTDOWN_NAME, 1);
    reg.GetRegShutForce("MISC");
    int force = 0;
    reg.GetRegBuffChk(&force);
    ExitWindowsEx(force == 1 ? EWX_SHUTDOWN | EWX_FORCE : EWX_SHUTDOWN, 0);
    SetShutdownPrivilege(SE_SHUTDOWN_NAME, 0);
}

// Disabling sets SE_PRIVILEGE_ENABLED_BY_DEFAULT alone, which leaves the privilege off.
int CQV_Event::SetShutdownPrivilege(const char* pName, int nEnable) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return 0;
    TOKEN_PRIVILEGES privileges{};
    if (!LookupPrivilegeValue(nullptr, pName, &privileges.Privileges[0].Luid)) {
        CloseHandle(token);
        return 0;
    }
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes =
        nEnable == 1 ? SE_PRIVILEGE_ENABLED : SE_PRIVILEGE_ENABLED_BY_DEFAULT;
    const BOOL adjusted = AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    CloseHandle(token);
    return adjusted ? 1 : 0;
}
