/*
 * Declares the ids shared by the templates and the tests, and a dialog whose state is public so
 * that a test can steer and inspect it. A test sets the flags, creates the window and lets
 * messages run, then reads m_log or the counters.
 */
#pragma once
// Test dialogs: template 9001 with one control of each kind, and a dialog class that records the
// messages it handles.
#include "platform/window/Afx.h"

#include <thread>
#include <vector>

inline constexpr UINT IDD_TEST = 9001;
inline constexpr UINT IDD_TEST_HIDDEN = 9002; // no controls, never shown: a timer window
inline constexpr int IDC_TEST_STATIC = 100;
inline constexpr int IDC_TEST_RED = 101;
inline constexpr int IDC_TEST_EDIT = 102;
inline constexpr int IDC_TEST_CHECK = 103;
inline constexpr int IDC_TEST_LIST = 104;
inline constexpr int IDC_TEST_ICON = 105;
inline constexpr int IDC_TEST_GROUP = 106;
inline constexpr int IDC_TEST_APPLY = 107;
inline constexpr UINT WM_TEST_DOUBLE = WM_USER + 5; // returns wParam * 2

// One log entry. For WM_COMMAND the wParam holds the control id in the low word and the
// notification code in the high word.
struct Handled {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class CTestDialog : public CDialog {
public:
    explicit CTestDialog(UINT id = IDD_TEST, CWnd* parent = nullptr) : CDialog(id, parent) {}

    // In order of handling, oldest first; the class itself does not clear it.
    std::vector<Handled> m_log;
    std::thread::id m_handlerThread;
    int m_nCancels = 0;
    bool m_bCancelCloses = true;
    bool m_bHideOnMinimize = false;
    bool m_bDeleteOnNcDestroy = false;
    // Not owned; may stay null, and is written only when m_bDeleteOnNcDestroy is set.
    bool* m_pDeleted = nullptr;
    bool m_bDestroyOnApply = false;
    bool m_bDestroyOnTimer = false;

    int Count(UINT message) const;
    int CountCommand(WORD code, int id) const;
    // Opens the protected map to tests.
    const MessageMap* Map() const { return GetMessageMap(); }

protected:
    const MessageMap* GetMessageMap() const override;
    void OnCancel() override;
    void PostNcDestroy() override;

    void OnTimer(UINT_PTR nIDEvent);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();
    void OnApply();
    void OnEditChange();
    void OnEditSetFocus();
    void OnEditKillFocus();
    void OnCheck();
    LRESULT OnDouble(WPARAM wParam, LPARAM lParam);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
};
