// CMonitorDlg: construction, message map, creation of the window.
#include "monitor/CMonitorDlg.h"

#include "core/IconResources.h"
#include "monitor/CMonitorApp.h"
#include "monitor/CMonitorDlgView.h"
#include "monitor/MonitorIds.h"

CMonitorDlg::CMonitorDlg(CWnd* pParent)
    : CDialog(IDD_MONITOR_SUPERVISOR, pParent), m_dlgNotice(IDD_NOTICE),
      m_pView(std::make_unique<View>(*this)), m_channelEvents(*this, m_Event, m_status, *m_pView),
      m_mirror(*this, m_readings, m_channelEvents, *m_pView),
      m_smart(*this, m_Event, m_channelEvents, *m_pView) {
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : LoadIcon(nullptr, IDR_MAINFRAME);
    m_pParent = pParent;
    m_nTemplateID = IsSupervisorMode() ? IDD_MONITOR_SUPERVISOR : IDD_MONITOR_USER;
    // No handle exists yet, so this reaches no driver; the indication is set again once it is open.
    SetIdeErr(0);
    if (!GetLogFolder(m_strLogFolder))
        m_strLogFolder = "/";
}

CMonitorDlg::~CMonitorDlg() {
    // A window still open goes through the usual end: timer, watchdog and tray icon.
    if (m_hWnd)
        DestroyWindow();
}

const qv::window::MessageMap* CMonitorDlg::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    On<WM_PAINT, &CMonitorDlg::OnPaint>(),
                                    On<WM_QUERYDRAGICON, &CMonitorDlg::OnQueryDragIcon>(),
                                    OnMessage<&CMonitorDlg::OnTrayNotify>(WM_TRAY_NOTIFY),
                                    On<WM_SIZE, &CMonitorDlg::OnSize>(),
                                    On<WM_TIMER, &CMonitorDlg::OnTimer>(),
                                    On<WM_DESTROY, &CMonitorDlg::OnDestroy>(),
                                    OnCommand<&CMonitorDlg::OnBuzzerOff>(IDC_BUZZER_OFF),
                                    OnCommand<&CMonitorDlg::OnMinimize>(IDC_MINIMIZE),
                                    OnCommand<&CMonitorDlg::OnReset>(IDC_RESET),
                                    OnCommand<&CMonitorDlg::OnMirrorViewer>(IDC_GMLVIEW),
                                    OnCommand<&CMonitorDlg::OnCancel>(IDC_CLOSE),
                                    OnMessage<&CMonitorDlg::OnTerminationSignal>(WM_TERMINATION_SIGNAL),
                                    OnMessage<&CMonitorDlg::OnEcomWrite>(WM_ECOM_WRITE),
                                }};
    return &map;
}

BOOL CMonitorDlg::Create() {
    return CDialog::Create(m_nTemplateID, m_pParent);
}

void CMonitorDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SMART_LIST, m_listSmart);
}

void CMonitorDlg::BeginModalState() {
    EnableWindow(FALSE);
}

void CMonitorDlg::EndModalState() {
    EnableWindow(TRUE);
}

// The controls are told only what they do not show already (ShownBoxes).
void CMonitorDlg::EnableItem(int nID, BOOL bEnable) {
    m_shownBoxes.SetEnabled(nID, bEnable != FALSE);
}

void CMonitorDlg::SetBoxText(int nID, const char* text) {
    m_shownBoxes.SetText(nID, text);
}

// To set a box: its text, and enabled.
void CMonitorDlg::SetBox(int nID, const char* text) {
    SetBoxText(nID, text);
    EnableItem(nID, TRUE);
}

// To disable a box: "Disable", and disabled.
void CMonitorDlg::DisableBox(int nID) {
    SetBoxText(nID, "Disable");
    EnableItem(nID, FALSE);
}
