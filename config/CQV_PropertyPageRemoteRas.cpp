/*
 * Keeps the settings of the remote service in members that the stored values, the controls and the
 * change handlers share. The constructor binds and loads them before a window exists, and the
 * dialog exchange then fills the controls. From there the handlers copy each change of port,
 * interface or server address straight back into the members. UpdateControls derives what is
 * enabled from two flags alone, the service's and the filter's.
 */
#include "config/CQV_PropertyPageRemoteRas.h"

#include "config/ConfigIds.h"
#include "config/SettingsText.h"
#include "platform/Sockets.h"

using qv::config::AddressText;
using qv::config::ParseAddress;

namespace {
// The loopback address as a number with its first octet in the top byte, 0x7F being 127.
constexpr DWORD kLoopback = 0x7F000001;
constexpr UINT kDefaultPort = 8000;
// Counted along the window order with the group box itself as the first, so adding or moving a
// control in the dialog shifts which ones UpdateControls reaches.
constexpr int kControlsOfService = 14; // from the "Throw device" group to "Server Filter"
constexpr int kControlsOfFilter = 4;   // the two address labels and boxes
} // namespace

CQV_PropertyPageRemoteRas::CQV_PropertyPageRemoteRas() : CQV_SettingsPage(IDD_PAGE_REMOTERAS, "NETRAS", 13) {
    const struct {
        int access;
        int* member;
        UINT id;
        int mode;
    } flags[] = {
        {0, &m_nFlag, IDC_RAS_ENABLE, 0}, {1, &m_nVolt, IDC_RAS_VOLT, -1},
        {2, &m_nTemp, IDC_RAS_TEMP, -1},  {3, &m_nDin, IDC_RAS_DIN, -1},
        {4, &m_nDout, IDC_RAS_DOUT, -1},  {5, &m_nAlarm, IDC_RAS_ALARM, -1},
        {6, &m_nLamp, IDC_RAS_LAMP, -1},  {7, &m_nReset, IDC_RAS_RESET, -1},
        {8, &m_nErr, IDC_RAS_ERR, -1},    {11, &m_nFilter, IDC_RAS_FILTER, 0},
    };
    for (const auto& f : flags) {
        Bind(f.access, Stored::Flag, f.member);
        BindCheck(f.id, f.member, f.mode);
    }
    Bind(9, Stored::Address, &m_dwInterface);
    Bind(10, Stored::Unsigned, &m_nPort);
    Bind(12, Stored::Address, &m_dwServer1);
    Bind(13, Stored::Address, &m_dwServer2);
    // Comes after the last Bind, so that every member is known when the values are read.
    Load();
}

// The port falls back to 8000 because 0 would fail the range check on leaving the page.
void CQV_PropertyPageRemoteRas::ClearAfterFailedLoad() {
    CQV_SettingsPage::ClearAfterFailedLoad();
    m_dwInterface = 0;
    m_nPort = kDefaultPort;
    m_dwServer1 = 0;
    m_dwServer2 = 0;
}

const MessageMap* CQV_PropertyPageRemoteRas::GetMessageMap() const {
    using P = CQV_PropertyPageRemoteRas;
    // The first range relies on the check box ids from IDC_RAS_ENABLE to IDC_RAS_ERR being
    // consecutive; the filter box has an entry of its own.
    static const MessageMap map{
        CQV_SettingsPage::GetMessageMap(),
        {
            OnCommandRange<&P::OnCheckBox>(IDC_RAS_ENABLE, IDC_RAS_ERR),
            On<WM_SHOWWINDOW, &P::OnShowWindow>(),
            OnCommandRange<&P::OnCheckBox>(IDC_RAS_FILTER, IDC_RAS_FILTER),
            OnControlRange<&P::OnServerChange>(EN_CHANGE, IDC_RAS_SERVER1, IDC_RAS_SERVER2),
            OnControl<&P::OnPortChange>(EN_CHANGE, IDC_RAS_PORT),
            OnControl<&P::OnInterfaceChange>(CBN_SELCHANGE, IDC_RAS_INTERFACE),
        }};
    return &map;
}

void CQV_PropertyPageRemoteRas::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, static_cast<int>(IDC_RAS_SERVER2), m_editServer2);
    DDX_Control(pDX, static_cast<int>(IDC_RAS_SERVER1), m_editServer1);
    DDX_Control(pDX, static_cast<int>(IDC_RAS_INTERFACE), m_comboInterface);
    const struct {
        UINT id;
        int* member;
    } boxes[] = {
        {IDC_RAS_ENABLE, &m_nFlag},   {IDC_RAS_ALARM, &m_nAlarm}, {IDC_RAS_DIN, &m_nDin},
        {IDC_RAS_DOUT, &m_nDout},     {IDC_RAS_ERR, &m_nErr},     {IDC_RAS_LAMP, &m_nLamp},
        {IDC_RAS_RESET, &m_nReset},   {IDC_RAS_TEMP, &m_nTemp},   {IDC_RAS_VOLT, &m_nVolt},
        {IDC_RAS_FILTER, &m_nFilter},
    };
    for (const auto& b : boxes)
        DDX_Check(pDX, static_cast<int>(b.id), *b.member);
    DDX_Text(pDX, static_cast<int>(IDC_RAS_PORT), m_nPort);
    DDV_MinMaxUInt(pDX, m_nPort, 1, 65535);
    // Leaving the page: the handlers have kept the interface and the addresses current.
    if (pDX->m_bSaveAndValidate || pDX->m_bFailed)
        return;
    FillInterfaceList();
    // An address of 0 stands for no server, so its box is given no text.
    if (m_dwServer1 != 0)
        m_editServer1.SetWindowText(AddressText(m_dwServer1));
    if (m_dwServer2 != 0)
        m_editServer2.SetWindowText(AddressText(m_dwServer2));
}

void CQV_PropertyPageRemoteRas::FillInterfaceList() {
    m_comboInterface.ResetContent();
    // Added before the addresses are looked up, so that a failed lookup still leaves one entry to
    // select.
    m_comboInterface.AddString(kAuto);
    m_bAutoOffered = 1;
    if (const auto host = qv::LocalHostAddresses()) {
        for (DWORD address : *host) {
            if (address == kLoopback)
                continue;
            const int at = m_comboInterface.AddString(AddressText(address));
            if (address == m_dwInterface)
                m_comboInterface.SetCurSel(at);
        }
        // More than one address (loopback counted): the service must be told which one.
        if (host->size() > 1) {
            m_comboInterface.DeleteString(static_cast<UINT>(m_comboInterface.FindStringExact(-1, kAuto)));
            m_bAutoOffered = 0;
        }
    }
    // Nothing is selected when m_dwInterface is 0 or is no longer an address of this computer. The
    // member then takes the value of the first entry, so showing the page can by itself change it.
    // With loopback and one other address, the size is 2, "[Auto]" is gone and that other address
    // becomes the choice.
    if (m_comboInterface.GetCurSel() == CB_ERR) {
        m_comboInterface.SetCurSel(0);
        CString first;
        m_comboInterface.GetLBText(0, first);
        m_dwInterface = m_bAutoOffered ? 0 : ParseAddress(first);
    }
}

// Walks 18 windows from the group box on and stops early if there is no next one. With the service
// on and the filter off, windows 0 to 13 are enabled and 14 to 17 disabled. The mode is ignored,
// as each call sets them all.
void CQV_PropertyPageRemoteRas::UpdateControls(int) {
    CWnd* control = GetDlgItem(static_cast<int>(IDC_RAS_GROUP));
    for (int i = 0; control && i < kControlsOfService + kControlsOfFilter; ++i) {
        const bool on = m_nFlag != 0 && (i < kControlsOfService || m_nFilter != 0);
        control->EnableWindow(on ? TRUE : FALSE);
        control = control->GetNextWindow();
    }
}

void CQV_PropertyPageRemoteRas::OnShowWindow(BOOL bShow, UINT nStatus) {
    CPropertyPage::OnShowWindow(bShow, nStatus);
    UpdateControls();
}

// Without a readable selection the previous interface is kept; "[Auto]" is held as 0.
void CQV_PropertyPageRemoteRas::OnInterfaceChange() {
    const int selected = m_comboInterface.GetCurSel();
    CString text;
    if (selected == CB_ERR || m_comboInterface.GetLBText(selected, text) == CB_ERR)
        return;
    m_dwInterface = text == kAuto ? 0 : ParseAddress(text);
}

// Takes over every edit unchecked: an empty box gives 0, which DoDataExchange rejects only when
// the page is left.
void CQV_PropertyPageRemoteRas::OnPortChange() {
    m_nPort = GetDlgItemInt(static_cast<int>(IDC_RAS_PORT), nullptr, FALSE);
}

void CQV_PropertyPageRemoteRas::OnServerChange(UINT nID) {
    CString text;
    GetDlgItemText(static_cast<int>(nID), text);
    (nID == IDC_RAS_SERVER1 ? m_dwServer1 : m_dwServer2) = ParseAddress(text);
}
