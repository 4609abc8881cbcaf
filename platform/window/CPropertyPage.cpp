/*
 * Loads and stores a page's controls as the sheet shows and leaves it, and answers the sheet's
 * layout questions from the template alone, so caption and size are known before the page has a
 * window.
 */
#include "platform/window/CPropertyPage.h"

#include "platform/window/CPropertySheet.h"

#include <cstdio>

using namespace qv::window;

CPropertyPage::CPropertyPage(UINT nIDTemplate) : CDialog(nIDTemplate) {}

CPropertyPage::~CPropertyPage() = default;

BOOL CPropertyPage::OnSetActive() {
    if (m_bFirstSetActive)
        m_bFirstSetActive = false;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() {
    return UpdateData(TRUE);
}

BOOL CPropertyPage::PreTranslateMessage(MSG*) {
    return FALSE;
}

CString CPropertyPage::GetCaption() const {
    const DialogTemplate* t = FindTemplate();
    return t && t->caption ? CString(t->caption) : CString();
}

SIZE CPropertyPage::GetPageSize() const {
    const DialogTemplate* t = FindTemplate();
    if (!t)
        return {0, 0};
    // The rectangle starts at 0, 0, so its right and bottom are the width and height.
    const RECT px = DialogUnitsToPixels(t->font, 0, 0, t->cx, t->cy);
    return {px.right, px.bottom};
}

BOOL CPropertyPage::CreatePage(CPropertySheet* pSheet) {
    const DialogTemplate* t = FindTemplate();
    if (!t || !(t->style & WS_CHILD)) {
        std::fprintf(stderr, "property page template %u is not a child dialog\n", GetTemplateID());
        return FALSE;
    }
    // Set again for each new window, because OnInitDialog has just filled the controls when
    // ShowPage calls OnSetActive.
    m_bFirstSetActive = true;
    return CreateFromTemplate(pSheet);
}
