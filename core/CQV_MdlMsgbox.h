#pragma once
// The one message box of both programs: a title, two centred lines and one to four buttons made
// at run time in one row, laid out from the two placeholder buttons of template 151. Callers fill
// the public members and call DoModal; only 5500 (the first button) counts as confirmed.
//
//     CQV_MdlMsgbox box;
//     box.m_strMessage[0] = "The orvane is terminated.";
//     box.m_strMessage[1] = "Are you sure?";          // " " when there is only one line
//     box.m_strButton[0] = "OK";
//     box.m_strButton[1] = "Cancel";
//     box.m_strTitle = "Confirmation Message";
//     box.m_nButtonCount = 2;
//     box.m_nDefaultButton = 2;
//     if (box.DoModal() == 5500) ...
//
// With QV_MSGBOX_ANSWER=N in the environment (headless runs, end-to-end tests) DoModal shows
// nothing: it prints "msgbox: <title>: <line 1> | <line 2>" to standard error and returns as if
// button N (1 to 4) had been pressed; 0, or a button the box does not have, answers as Escape (2).
#include "platform/window/Afx.h"

#include <optional>

class CQV_MdlMsgbox : public CDialog {
public:
    explicit CQV_MdlMsgbox(CWnd* pParent = nullptr);
    ~CQV_MdlMsgbox() override;

    CString m_strMessage[2]; // element 0 in static 5001, element 1 in static 5002
    CString m_strButton[4];
    CString m_strTitle;
    int m_nButtonCount;   // 0 to 4; more counts as 4
    int m_nDefaultButton; // 1-based; outside 1..m_nButtonCount: none
    CButton m_btnUser[4]; // element i is button i + 1, control id 5500 + i

    // 5500 + i when button i + 1 was pressed; 2 for Escape and the close box.
    int DoModal() override;

    void CreateVariabilityButton(int nCount, int nDefault, CString strButton1, CString strButton2,
                                 CString strButton3, CString strButton4);
    // Left and right edge of button nIndex (0-based) in a row of nCount buttons, from the window
    // rectangles of the dialog and the two placeholders; writes nothing for a count outside 1..4
    // or an index outside 0..nCount - 1.
    static void GetButtonPoint(int nCount, int nIndex, LONG* pLeft, LONG* pRight, CRect rcDialog,
                               CRect rcDummy1, CRect rcDummy2);

protected:
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    BOOL OnInitDialog() override;

    void OnUserBtn1();
    void OnUserBtn2();
    void OnUserBtn3();
    void OnUserBtn4();
    void OnShowWindow(BOOL bShow, UINT nStatus);
};

namespace qv {
// The answer QV_MSGBOX_ANSWER gives a box with nButtonCount buttons; none when it is unset or empty.
std::optional<int> MsgboxScriptedAnswer(const char* answer, int nButtonCount);
} // namespace qv
