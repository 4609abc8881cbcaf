#include "core/CQV_Beep.h"

#include "core/ActionTiming.h"
#include "core/BeepTemplate.h"
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "platform/Beep.h"
#include "platform/Version.h"

int g_nBuzzerStartFlag = 0;

CQV_Beep::CQV_Beep(CWnd* pParent)
    : CDialog(IDD_BEEP, pParent), m_nTimerID(0), m_pParent(pParent), m_nID(IDD_BEEP) {}

CQV_Beep::~CQV_Beep() {
    if (m_hWnd)
        DestroyWindow();
}

int CQV_Beep::Create() {
    return CDialog::Create(m_nID & 0xFFFF, m_pParent);
}

const MessageMap* CQV_Beep::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    On<WM_TIMER, &CQV_Beep::OnTimer>(),
                                    On<WM_DESTROY, &CQV_Beep::OnDestroy>(),
                                }};
    return &map;
}

void CQV_Beep::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

BOOL CQV_Beep::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nTimerID = static_cast<UINT>(SetTimer(kTimerId, qv::CurrentActionTiming().buzzerFirstMs));
    return TRUE;
}

void CQV_Beep::OnTimer(UINT_PTR) {
    KillTimer(m_nTimerID);
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionEx(&version))
        version.dwPlatformId = VER_PLATFORM_WIN32s; // unknown: counts as neither family
    switch (version.dwPlatformId) {
    case VER_PLATFORM_WIN32_NT:
        if (g_nBuzzerStartFlag == 1) {
            // The tone sounds while the window thread goes on (a blocking tone would hold the
            // monitor's poll for a second); the pause follows the tone's end, so the pattern stays
            // one second of tone, then the re-arm time of silence.
            qv::StartBeep(kToneFrequency, kToneDuration);
            m_nTimerID = static_cast<UINT>(SetTimer(kTimerId, qv::CurrentActionTiming().buzzerRearmNtMs +
                                                                  qv::ToneLengthMs(kToneDuration)));
        } else {
            DestroyWindow();
        }
        break;
    case VER_PLATFORM_WIN32_WINDOWS: {
        CQV_Ioctl driver;
        if (g_nBuzzerStartFlag == 1) {
            driver.GetDrvHandle();
            driver.StartInsideBuzzer(static_cast<int>(kToneFrequency), static_cast<int>(kToneDuration));
            m_nTimerID = static_cast<UINT>(SetTimer(kTimerId, qv::CurrentActionTiming().buzzerRearm9xMs));
            driver.CloseDrvHandle();
        } else {
            DestroyWindow();
        }
        break;
    }
    default: // no tone call known: the window stays, silent, until its owner deletes it
        break;
    }
}

void CQV_Beep::OnDestroy() {
    CDialog::OnDestroy();
}

int CQV_Beep::ChkBuzzer(int nStatus, const int* pFlags, int nChannel) {
    return pFlags[nChannel] == 0 && nStatus == 1 ? 1 : 0;
}

void CQV_Beep::StopBuzzer() {
    g_nBuzzerStartFlag = 0;
}

int CQV_Beep::GetStartBuzzerFlag() {
    return g_nBuzzerStartFlag;
}
