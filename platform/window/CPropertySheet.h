#pragma once
// A property sheet: one window with a tab per page (CPropertyPage.h) above a row of standard
// buttons, modal through DoModal:
//
//     CPropertySheet sheet("Settings");
//     sheet.AddPage(&first);                 // tabs in the order of AddPage; the pages stay the
//     sheet.AddPage(&second);                // caller's, the sheet never deletes them
//     sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
//     sheet.DoModal();                       // IDOK or IDCANCEL
//
// A page's window is made the first time its tab is chosen. Choosing another tab first asks the
// shown page's OnKillActive, which may keep it; then the new page gets OnSetActive and is shown
// (WM_SHOWWINDOW), the old one hidden. The standard buttons, right-aligned below the tabs in
// their places OK (1), Cancel (2), Apply (ID_APPLY_NOW) and, with PSH_HASHELP, Help (9): OK asks
// the shown page's OnKillActive and ends with IDOK; Cancel, Escape and the close box end with
// IDCANCEL; Apply stays disabled (no page here marks itself modified) and PSH_NOAPPLYNOW hides it,
// leaving its place empty; Help is hidden without PSH_HASHELP. A sheet may hide them all and put
// its own buttons in their places (OnInitDialog, after the base's).
#include "platform/window/CDialog.h"

#include <vector>

class CPropertyPage;
class CTabCtrl;

inline constexpr DWORD PSH_PROPTITLE = 0x00000001; // title "Properties for " + the text
inline constexpr DWORD PSH_PROPSHEETPAGE = 0x00000008;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
inline constexpr DWORD PSH_HASHELP = 0x00000200;
inline constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;
inline constexpr UINT ID_APPLY_NOW = 0x3021;

// The sheet's header: what the sheet is made from.
struct PROPSHEETHEADER {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    LPCTSTR pszCaption;
    UINT nPages;
    UINT nStartPage;
};

class CPropertySheet : public CDialog {
public:
    explicit CPropertySheet(LPCTSTR pszCaption = nullptr, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    int GetActiveIndex() const { return m_nActive; }
    // Shows the page as the operator's click on its tab does (the shown page may refuse to be
    // left); FALSE when it is not shown afterwards.
    BOOL SetActivePage(int nPage);
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    CTabCtrl* GetTabControl() const;

    int DoModal() override;
    // Ctrl+Tab and Ctrl+PageDown show the next page, Ctrl+Shift+Tab and Ctrl+PageUp the one
    // before, round the end; then the dialog keys.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Lays out the tabs and the standard buttons and shows the start page. TRUE.
    BOOL OnInitDialog() override;

    PROPSHEETHEADER m_psh;

protected:
    const qv::window::MessageMap* GetMessageMap() const override;
    const qv::window::DialogTemplate* FindTemplate() const override;
    void OnOK() override;
    void OnCancel() override;

private:
    LRESULT OnNotify(WPARAM wParam, LPARAM lParam);
    void BuildTemplate();
    void LayOut();
    // Creates when needed, activates and shows the page, hides the one shown before.
    BOOL ShowPage(int nPage);

    std::vector<CPropertyPage*> m_pages;
    int m_nActive = -1;
    CString m_strCaption;
    std::vector<qv::window::DialogControl> m_controls;
    qv::window::DialogTemplate m_template;
};
