#pragma once
// A property page: a child dialog of a property sheet (CPropertySheet.h), built from a template
// with WS_CHILD whose caption is the page's tab. The sheet creates the page's window the first
// time its tab is chosen; OnInitDialog then fills the controls (UpdateData(FALSE)).
//   OnSetActive: the page becomes the shown one; fills the controls again, except right after
//                its creation.
//   OnKillActive: the operator leaves the page; stores the controls (UpdateData(TRUE)). FALSE
//                keeps the page shown.
// The sheet owns the dialog keys (Escape, Enter), so a page's own PreTranslateMessage leaves
// them to it.
#include "platform/window/CDialog.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT nIDTemplate);
    ~CPropertyPage() override;

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The tab's text: the template's caption.
    CString GetCaption() const;
    // The template's size in pixels.
    SIZE GetPageSize() const;

private:
    friend class CPropertySheet;
    BOOL CreatePage(CPropertySheet* pSheet);

    bool m_bFirstSetActive = true;
};
