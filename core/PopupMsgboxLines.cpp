// The popup window's lines: the text of each, and the layout that grows by one row per line.
#include "core/CQV_PopupMsgbox.h"

#include "core/PopupLayout.h"
#include "core/PopupText.h"
#include "devices/common/ChannelTable.h"
#include "devices/qvdrvio/CQV_SmiIoctl.h"
#include "settings/CQV_Registry.h"

#include <cstring>

namespace {
constexpr int kButtonGap = 10;   // each button's distance from the middle
constexpr int kBottomMargin = 8; // buttons end this far above the bottom
constexpr int kCheckLeft = 64;
// The box reaches to 8 pixels before the right edge (at least 288 of the narrowest window's 296)
// rather than to a fixed 256: the desktop font is wider than the original's, and the box's text
// must not be cut.
constexpr int kCheckRightMargin = 8;
constexpr int kCheckTopFromBottom = 48;
constexpr int kCheckBottomFromBottom = 32;
} // namespace

// Adds one line to the open window: it writes the text into the next label, widens and heightens
// the window, then places the label, buttons and check box from the new client size. Until the
// increment near the end, m_nLineCount is the index of the line being added. Without a window, a
// free line or the label, nothing changes.
void CQV_PopupMsgbox::MakPopupMessageDialog(int nChannel, CString key) {
    if (!m_hWnd || m_nLineCount < 0 || m_nLineCount >= kPopupLineMax)
        return;
    CWnd* label = GetDlgItem(IDC_POPUP_LINE1 + m_nLineCount);
    if (!label)
        return;
    // Measured before the resize: the difference between window and client width gives the frame,
    // and the label's present width is a lower bound for the wanted one.
    CRect window, client, labelRect;
    GetWindowRect(window);
    GetClientRect(client);
    label->GetClientRect(labelRect);

    CQV_Registry reg(key);
    if (qv::UsesSecondValues(nChannel))
        reg.GetPopEdit2(key);
    else
        reg.GetPopEdit(key);
    // At most 50 characters are taken, and strnlen needs no terminating zero within them. The
    // width below is computed from this stored text, with "%s" counted as two characters: "%s
    // Power Supply Error" is 21 characters, or 252 pixels at 12 each.
    const std::string text(reg.m_szRegBuff, strnlen(reg.m_szRegBuff, qv::kPopupTextLimit));
    MakPopupMessage(text.c_str(), nChannel);

    const bool nt51 = qv::IsNt51OrLater();
    const LONG frame = window.Width() - client.Width();
    m_nLabelWidth = qv::PopupLabelWidth(m_nLabelWidth, labelRect.Width(), static_cast<int>(text.size()),
                                        qv::PopupCharWidth(nt51), frame, qv::PopupScreenLimit(nt51));
    // The width is set afresh from the label width, while the height grows by one row from its
    // present value with each added line.
    SetWindowPos(&wndTop, window.left, window.top, frame + m_nLabelWidth + qv::kPopupMargin,
                 window.Height() + qv::kPopupLineHeight, SWP_SHOWWINDOW);

    // The resize made the earlier client rectangle stale, and the buttons and the check box are
    // placed from its bottom edge.
    GetClientRect(client);
    const LONG top = qv::kPopupLineHeight * m_nLineCount + qv::kPopupLineTop;
    CRect rect(qv::kPopupLabelLeft, top, qv::kPopupLabelLeft + m_nLabelWidth, top + qv::kPopupLineHeight);
    SetLabelPoint(label, &client, &rect);
    m_rcLabel[m_nLineCount] = rect;

    // The second value is the side of the middle: 0 puts the buzzer button left of it, 1 puts OK
    // right of it.
    for (const auto& [id, right] : {std::pair{IDC_POPUP_BUZZEROFF, 0}, std::pair{IDOK, 1}}) {
        CWnd* button = GetDlgItem(id);
        if (!button)
            continue;
        CRect place;
        button->GetWindowRect(place);
        ScreenToClient(place);
        SetButtonPoint(button, &client, &place, right);
    }
    if (m_chkAfterHour.m_hWnd)
        m_chkAfterHour.MoveWindow(kCheckLeft, client.Height() - kCheckTopFromBottom,
                                  client.Width() - kCheckRightMargin - kCheckLeft,
                                  kCheckTopFromBottom - kCheckBottomFromBottom);

    // Earlier lines take the new common width so that their centred texts stay aligned with the
    // new one, which already has its place.
    for (int i = 0; i < m_nLineCount; ++i) {
        m_rcLabel[i].right = m_rcLabel[i].left + m_nLabelWidth;
        if (CWnd* earlier = GetDlgItem(IDC_POPUP_LINE1 + i))
            earlier->MoveWindow(m_rcLabel[i]);
    }
    ++m_nLineCount;

    // Centring depends on the window's size, so it follows the resize.
    CenterWindow(GetDesktopWindow());
    ShowWindow(SW_HIDE);
    ShowWindow(SW_SHOW);
    UpdateWindow();
}

// Fills the label at m_nLineCount without advancing the count, so a second call before the count
// moves on overwrites the same line. A null text gives an empty line.
void CQV_PopupMsgbox::MakPopupMessage(const char* pText, int nChannel) {
    if (!m_hWnd || m_nLineCount < 0 || m_nLineCount >= kPopupLineMax)
        return;
    CWnd* label = GetDlgItem(IDC_POPUP_LINE1 + m_nLineCount);
    if (!label)
        return;
    // The substitution is a callback so that the mirror driver is opened only for a text that
    // really holds a "%s".
    const std::string line = qv::SubstitutePopupText(pText ? pText : "", nChannel, [&] {
        std::string substitution;
        int length = 0;
        ChkErrorData(nChannel, &length, substitution);
        return substitution;
    });
    label->ShowWindow(SW_SHOW);
    label->SetWindowText(line.c_str());
}

int CQV_PopupMsgbox::GetInputDataCount(const char* pText, int nChannel) {
    return qv::PopupTextLength(pText ? pText : "", nChannel,
                               static_cast<int>(std::strlen(qv::ChannelName(nChannel))));
}

// Appends to line rather than replacing it; the length reported is that of the whole line. A
// mirror without a status leaves the line as it was.
void CQV_PopupMsgbox::ChkErrorData(int nChannel, int* pLength, std::string& line) {
    if (qv::ChannelIs(nChannel, qv::ChannelKind::Mirror))
        GetMirrorErrorData(line);
    else
        line += qv::ChannelName(nChannel);
    *pLength = static_cast<int>(line.size());
}

int CQV_PopupMsgbox::GetMirrorErrorData(std::string& line) {
    CQV_SmiIoctl mirror;
    // A nonzero result counts as a failed open: nothing is appended and there is no handle to
    // close. Past this point the handle is closed whether or not a status was delivered.
    if (mirror.GetSmiDrvHandle() != 0)
        return 0;
    int status = 0;
    const int delivered = mirror.GetSmiAryStatus(&status);
    if (delivered)
        line += qv::MirrorStatusText(status);
    mirror.CloseSmiDrvHandle();
    return delivered;
}

void CQV_PopupMsgbox::SetLabelPoint(CWnd* pLabel, CRect*, CRect* pRect) {
    pLabel->MoveWindow(*pRect);
}

// Only the button's size is taken from pRect; its position is worked out anew. In a client area of
// 300 by 100, an 80 by 24 button spans 60 to 140 on the left side or 160 to 240 on the right, with
// its top at 100 - 8 - 24 = 68.
void CQV_PopupMsgbox::SetButtonPoint(CWnd* pButton, CRect* pClient, CRect* pRect, int nRight) {
    const LONG width = pRect->Width();
    const LONG height = pRect->Height();
    const LONG middle = pClient->Width() / 2;
    const LONG left = nRight ? middle + kButtonGap : middle - kButtonGap - width;
    const LONG bottom = pClient->Height() - kBottomMargin;
    pButton->MoveWindow(left, bottom - height, width, height);
}
