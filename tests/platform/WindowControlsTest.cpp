// Controls by id: texts and states, notifications, run-time buttons, the list view, data
// exchange, icons, fonts and the static text colour of OnCtlColor.
#include "WindowTestDialogs.h"
#include "platform/window/ControlWidgets.h"
#include "platform/window/DisplayBatch.h"
#include "platform/window/GdiInternal.h"
#include "platform/window/MessagePump.h"
#include "platform/window/ModalScript.h"
#include "platform/window/WindowTable.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <gtest/gtest.h>

#include <map>

using namespace qv::window;

namespace {

// Dialog that exchanges its controls and values through DoDataExchange, so one object shows both
// directions: values set before Create appear in the controls, and edits made later come back with
// UpdateData(TRUE).
class CBoundDialog : public CTestDialog {
public:
    CButton m_chkBound;
    CListCtrl m_list;
    int m_nCheck = 0;
    CString m_strText;
    // Makes the next exchange ask for id 4711, which the template does not have (GetDlgItem(4711)
    // gives nullptr). The test sets it after Create, so that only the later UpdateData fails.
    bool m_bBindMissing = false;

protected:
    // Serves both directions, with pDX carrying which one is under way. The missing id stands
    // last, so the other four lines have run before the exchange fails.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_TEST_CHECK, m_chkBound);
        DDX_Control(pDX, IDC_TEST_LIST, m_list);
        DDX_Check(pDX, IDC_TEST_CHECK, m_nCheck);
        DDX_Text(pDX, IDC_TEST_EDIT, m_strText);
        if (m_bBindMissing)
            DDX_Text(pDX, 4711, m_strText);
    }
};

// Gives each test a fresh dialog made from IDD_TEST. A failed Create in SetUp keeps the test body
// from running, so the tests use dlg without checking it. Tests that count paints show the dialog
// themselves.
struct ControlsTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(dlg.Create(IDD_TEST)); }
    CTestDialog dlg;
};

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    // Qt calls eventFilter below for what is sent to w itself, not for events of its children.
    // When the counter is destroyed, Qt drops the filter from the widgets that still live.
    void Watch(QWidget* w) { w->installEventFilter(this); }
    int Of(QWidget* w) const { return m_paints.count(w) ? m_paints.at(w) : 0; }
    int Total() const {
        int n = 0;
        for (const auto& [w, count] : m_paints)
            n += count;
        return n;
    }
    // Forgets the counts but leaves the filters installed, so a test can drop the paints caused by
    // showing the dialog and go on counting.
    void Clear() { m_paints.clear(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++m_paints[o];
        // False lets the event go on to the widget. True would swallow the paint, and the counter
        // would change what it measures.
        return false;
    }

private:
    // The widget's address serves only as a key and is not read through. A widget without an entry
    // has had no paint since the last Clear, which Of reports as 0.
    std::map<const QObject*, int> m_paints;
};

} // namespace

TEST_F(ControlsTest, TextsAndStatesById) {
    CString text;
    // The return value is the number of characters copied: 5 for "Plain".
    EXPECT_EQ(dlg.GetDlgItemText(IDC_TEST_STATIC, text), 5);
    EXPECT_EQ(text, "Plain");
    dlg.GetDlgItem(IDC_TEST_GROUP)->GetWindowText(text);
    EXPECT_EQ(text, "Group");
    dlg.SetDlgItemText(IDC_TEST_EDIT, "12.03");
    dlg.GetDlgItemText(IDC_TEST_EDIT, text);
    EXPECT_EQ(text, "12.03");
    // The mask keeps just these two style bits, and the comparison asks for both. Being read-only
    // bars the operator from typing, not the program from setting the text above.
    EXPECT_EQ(dlg.GetDlgItem(IDC_TEST_EDIT)->GetStyle() & (ES_READONLY | WS_BORDER), ES_READONLY | WS_BORDER);
    EXPECT_EQ(dlg.GetDlgItem(IDC_TEST_EDIT)->GetDlgCtrlID(), IDC_TEST_EDIT);
    EXPECT_EQ(dlg.GetDlgItem(4711), nullptr);

    CWnd* ok = dlg.GetDlgItem(IDOK);
    EXPECT_FALSE(ok->EnableWindow(FALSE)); // was enabled
    EXPECT_TRUE(ok->EnableWindow(FALSE));  // was disabled
    EXPECT_FALSE(ok->IsWindowEnabled());
    dlg.EnableWindow(FALSE); // a disabled dialog leaves its controls' own state alone
    EXPECT_TRUE(dlg.GetDlgItem(IDCANCEL)->IsWindowEnabled());
    dlg.EnableWindow(TRUE);

    // The dialog must be shown first: a control inside a hidden parent does not count as visible,
    // whatever its own state is.
    dlg.ShowWindow(SW_SHOW);
    EXPECT_TRUE(dlg.GetDlgItem(IDC_TEST_STATIC)->IsWindowVisible());
    dlg.GetDlgItem(IDC_TEST_STATIC)->ShowWindow(SW_HIDE);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_TEST_STATIC)->IsWindowVisible());

    dlg.CheckDlgButton(IDC_TEST_CHECK, BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_TEST_CHECK), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(static_cast<CButton*>(dlg.GetDlgItem(IDC_TEST_CHECK))->GetCheck(), BST_CHECKED);
}

// The monitor sets every box and state at every poll: what did not change must not repaint.
TEST_F(ControlsTest, ATextOrStateSetAgainLeavesTheControlAlone) {
    const int texts[] = {IDC_TEST_STATIC, IDC_TEST_EDIT, IDC_TEST_CHECK, IDC_TEST_GROUP, IDC_TEST_APPLY};
    // Set before the counting begins. This is the one real change of text before the final count
    // of EN_CHANGE, which therefore expects 1.
    dlg.SetDlgItemText(IDC_TEST_EDIT, "No Error");
    dlg.ShowWindow(SW_SHOW);
    PaintCounter paints;
    for (int id : texts)
        paints.Watch(WidgetOf(dlg.GetDlgItem(id)->m_hWnd));
    PumpMessagesFor(50);
    // Shows that the counter does see paints. Without this, the zero expected below could also
    // mean that no event ever reached it.
    ASSERT_GT(paints.Total(), 0) << "the shown dialog is painted";
    paints.Clear();

    // Each control gets back the text it already has and the enabled state it is already in, as a
    // poll without news would do.
    for (int id : texts) {
        CString text;
        dlg.GetDlgItemText(id, text);
        dlg.SetDlgItemText(id, text);
        dlg.GetDlgItem(id)->EnableWindow(TRUE);
    }
    dlg.SetWindowText("Test");
    PumpMessagesFor(50);
    EXPECT_EQ(paints.Total(), 0);
    EXPECT_EQ(dlg.CountCommand(EN_CHANGE, IDC_TEST_EDIT), 1); // the first text only

    QWidget* edit = WidgetOf(dlg.GetDlgItem(IDC_TEST_EDIT)->m_hWnd);
    // The opposite case: a different text, and after it a different enabled state, must each
    // repaint the box. Skipping every update would pass the checks above but fail here.
    dlg.SetDlgItemText(IDC_TEST_EDIT, "Error");
    PumpMessagesFor(50);
    EXPECT_GT(paints.Of(edit), 0);
    paints.Clear();
    dlg.GetDlgItem(IDC_TEST_EDIT)->EnableWindow(FALSE);
    PumpMessagesFor(50);
    EXPECT_GT(paints.Of(edit), 0);
}

// The monitor's poll sets a box to "Disable" and later in the same poll back to its word: inside a
// display batch the program reads what it set, the widget changes only at the batch's end and only
// when the last value differs from what it showed.
TEST_F(ControlsTest, ADisplayBatchShowsOnlyTheLastValueOfEachControl) {
    dlg.SetDlgItemText(IDC_TEST_EDIT, "Good");
    dlg.ShowWindow(SW_SHOW);
    auto* edit = qobject_cast<QLineEdit*>(WidgetOf(dlg.GetDlgItem(IDC_TEST_EDIT)->m_hWnd));
    auto* label = qobject_cast<QLabel*>(WidgetOf(dlg.GetDlgItem(IDC_TEST_STATIC)->m_hWnd));
    ASSERT_TRUE(edit && label);
    PaintCounter paints;
    paints.Watch(edit);
    paints.Watch(label);
    PumpMessagesFor(50);
    // The pump before this line lets the paints of the first show arrive. Cleared any earlier,
    // they would be counted as the batch's.
    paints.Clear();
    {
        // The batch ends with its destructor at the closing brace, so the inner block marks the
        // moment the widgets are updated. Checks inside it see the old display, those after it the
        // new one.
        DisplayBatch batch(dlg.m_hWnd);
        CWnd* box = dlg.GetDlgItem(IDC_TEST_EDIT);
        box->SetWindowText("Disable");
        EXPECT_EQ(box->EnableWindow(FALSE), FALSE) << "it was enabled";
        CString text;
        box->GetWindowText(text);
        EXPECT_STREQ(text, "Disable");
        EXPECT_FALSE(box->IsWindowEnabled());
        EXPECT_EQ(edit->text(), "Good") << "held until the batch ends";
        box->SetWindowText("Good");
        EXPECT_EQ(box->EnableWindow(TRUE), TRUE) << "it was disabled, as the program set it";
        dlg.SetDlgItemText(IDC_TEST_STATIC, "changed");
        EXPECT_NE(label->text(), "changed");
    }
    EXPECT_EQ(label->text(), "changed");
    EXPECT_EQ(edit->text(), "Good");
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(dlg.CountCommand(EN_CHANGE, IDC_TEST_EDIT), 1) << "the edit box was not touched";
    PumpMessagesFor(50);
    // The box went from "Good" to "Disable" to "Good" and from enabled to disabled to enabled.
    // Both end where they began, so there is nothing to paint, while the label's text did change.
    EXPECT_EQ(paints.Of(edit), 0);
    EXPECT_GT(paints.Of(label), 0);
}

// Only the dialog named is held; a control destroyed while held is skipped at the end.
TEST_F(ControlsTest, ADisplayBatchHoldsOnlyItsDialog) {
    // Made from the same template, so both dialogs have a control IDC_TEST_EDIT. Holding by
    // control id alone would hold this one's text too.
    CTestDialog other;
    ASSERT_TRUE(other.Create(IDD_TEST));
    auto* otherEdit = qobject_cast<QLineEdit*>(WidgetOf(other.GetDlgItem(IDC_TEST_EDIT)->m_hWnd));
    {
        DisplayBatch batch(dlg.m_hWnd);
        other.SetDlgItemText(IDC_TEST_EDIT, "at once");
        EXPECT_EQ(otherEdit->text(), "at once");
        dlg.SetDlgItemText(IDC_TEST_EDIT, "held");
        // Destroyed while "held" is still waiting for it. The end of the block must get past that
        // entry without touching the widget that is gone.
        dlg.GetDlgItem(IDC_TEST_EDIT)->DestroyWindow();
    }
    EXPECT_EQ(dlg.GetDlgItem(IDC_TEST_EDIT), nullptr);
}

TEST_F(ControlsTest, AnEditShowsTheBeginningOfItsTextSetAgain) {
    const char* longText = "a text much wider than the box it is shown in";
    dlg.SetDlgItemText(IDC_TEST_EDIT, longText);
    auto* edit = qobject_cast<QLineEdit*>(WidgetOf(dlg.GetDlgItem(IDC_TEST_EDIT)->m_hWnd));
    ASSERT_NE(edit, nullptr);
    // QLineEdit's setText leaves the cursor at the end of the text, and a box too narrow for it
    // would then show the tail. Position 0 keeps the beginning in view.
    EXPECT_EQ(edit->cursorPosition(), 0);
    edit->end(true); // the operator selected to the end
    // The same text again: a shortcut that returns early on an equal text must still put the
    // cursor back and drop the selection.
    dlg.SetDlgItemText(IDC_TEST_EDIT, longText);
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(ControlsTest, AnIdNamesItsFirstControlWhileItLives) {
    CButton first, second;
    ASSERT_TRUE(first.Create("First", WS_CHILD, CRect(0, 0, 10, 10), &dlg, 600));
    ASSERT_TRUE(second.Create("Second", WS_CHILD, CRect(0, 0, 10, 10), &dlg, 600));
    CButton shadow;
    ASSERT_TRUE(shadow.Create("OK again", WS_CHILD, CRect(0, 0, 10, 10), &dlg, IDOK));
    // The lookup gives the caller's own CButton object, not another one for the same window. With
    // two controls under 600, the one created first answers.
    EXPECT_EQ(dlg.GetDlgItem(600), &first);
    CString text;
    dlg.GetDlgItemText(IDOK, text);
    EXPECT_EQ(text, "OK"); // the template's, made first
    first.DestroyWindow();
    EXPECT_EQ(dlg.GetDlgItem(600), &second);
    second.DestroyWindow();
    EXPECT_EQ(dlg.GetDlgItem(600), nullptr);
    dlg.GetDlgItem(IDOK)->DestroyWindow();
    // The next control in order of creation takes over an id when the one before it is destroyed:
    // 600 goes from first to second to none, IDOK from the template's button to shadow.
    EXPECT_EQ(dlg.GetDlgItem(IDOK), &shadow);
}

TEST_F(ControlsTest, NotificationsArriveAsCommandsWithTheirCode) {
    dlg.ShowWindow(SW_SHOW);
    PressButton(dlg, IDC_TEST_CHECK);
    EXPECT_EQ(dlg.CountCommand(BN_CLICKED, IDC_TEST_CHECK), 1);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_TEST_CHECK), static_cast<UINT>(BST_CHECKED)); // automatic
    dlg.SetDlgItemText(IDC_TEST_EDIT, "x");
    EXPECT_EQ(dlg.CountCommand(EN_CHANGE, IDC_TEST_EDIT), 1);
    PressButton(dlg, IDC_TEST_APPLY);
    EXPECT_EQ(dlg.CountCommand(BN_CLICKED, IDC_TEST_APPLY), 1);
    dlg.GetDlgItem(IDC_TEST_APPLY)->EnableWindow(FALSE);
    PressButton(dlg, IDC_TEST_APPLY);
    // The counts add up over the dialog's life, so still 1 means that pressing the disabled button
    // sent no command.
    EXPECT_EQ(dlg.CountCommand(BN_CLICKED, IDC_TEST_APPLY), 1);
}

TEST_F(ControlsTest, RunTimeButtonTakesIdFontAndDefaultStyle) {
    CButton button;
    ASSERT_TRUE(button.Create("Run", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                              CRect(10, 20, 85, 43), &dlg, 600));
    EXPECT_FALSE(button.Create("Again", WS_CHILD, CRect(), &dlg, 601)); // one window per object
    EXPECT_EQ(dlg.GetDlgItem(600), &button);
    CRect rc;
    button.GetWindowRect(rc);
    // GetWindowRect answers in screen coordinates. Only after this conversion can the result be
    // compared with the rectangle given to Create, which is relative to the dialog.
    dlg.ScreenToClient(rc);
    EXPECT_EQ(rc, CRect(10, 20, 85, 43));

    CFont* font = dlg.GetDlgItem(IDOK)->GetFont();
    ASSERT_NE(font, nullptr);
    button.SetFont(font, TRUE);
    EXPECT_EQ(button.GetFont()->m_hObject, font->m_hObject);

    EXPECT_EQ(LOWORD(dlg.GetDefID()), IDOK); // the template's default push button
    // Taking the default style from IDOK leaves the dialog without a default button, and GetDefID
    // then gives 0. Otherwise it has the id in its low word and DC_HASDEFID in the high one.
    static_cast<CButton*>(dlg.GetDlgItem(IDOK))->SetButtonStyle(BS_PUSHBUTTON);
    EXPECT_EQ(dlg.GetDefID(), 0u);
    button.SetButtonStyle(BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(button.GetButtonStyle() & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(dlg.GetDefID(), static_cast<DWORD>(MAKELPARAM(600, DC_HASDEFID)));
    EXPECT_TRUE(qobject_cast<QPushButton*>(WidgetOf(button.m_hWnd))->isDefault());

    dlg.DestroyWindow();
    // Destroying the dialog destroys its child windows too. The CButton object outlives its window
    // here, so its handle must be cleared.
    EXPECT_EQ(button.m_hWnd, 0u);
}

TEST_F(ControlsTest, ReportListKeepsColumnsRowsAndCells) {
    auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_TEST_LIST));
    EXPECT_EQ(list->InsertColumn(0, "Disk", LVCFMT_LEFT, 60), 0);
    EXPECT_EQ(list->InsertColumn(1, "Status", LVCFMT_LEFT, 80), 1);
    EXPECT_EQ(list->GetColumnWidth(1), 80);
    EXPECT_EQ(list->InsertItem(0, "Disk0"), 0);
    EXPECT_EQ(list->InsertItem(9, "Disk1"), 1); // past the end: appended
    EXPECT_TRUE(list->SetItemText(1, 1, "OK"));
    // Rows 0 and 1 and columns 0 and 1 exist at this point, so row 2 here and column 2 on the next
    // line are refused instead of being added.
    EXPECT_FALSE(list->SetItemText(2, 1, "x"));
    EXPECT_FALSE(list->SetItemText(0, 2, "x"));
    EXPECT_EQ(list->GetItemText(1, 1), "OK");
    // The new column 0 pushes the cells of both rows along: in row 1, "Disk1" moves from column 0
    // to 1 and "OK" from 1 to 2.
    EXPECT_EQ(list->InsertColumn(0, "No", LVCFMT_RIGHT, 20), 0); // cells move right with it
    EXPECT_EQ(list->GetItemText(1, 2), "OK");
    EXPECT_EQ(list->GetItemText(1, 1), "Disk1");
    EXPECT_TRUE(list->DeleteItem(0));
    EXPECT_EQ(list->GetItemText(0, 1), "Disk1");
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_TRUE(list->DeleteAllItems());
    EXPECT_EQ(list->GetItemCount(), 0);
    list->EnableWindow(FALSE);
    EXPECT_FALSE(list->IsWindowEnabled());
}

TEST(Controls, DataExchangeBindsMembersAndMovesValues) {
    CBoundDialog dlg;
    dlg.m_nCheck = 1;
    dlg.m_strText = "Error";
    ASSERT_TRUE(dlg.Create(IDD_TEST)); // OnInitDialog exchanges towards the controls
    EXPECT_EQ(dlg.GetDlgItem(IDC_TEST_CHECK), &dlg.m_chkBound);
    EXPECT_EQ(dlg.GetDlgItem(IDC_TEST_LIST), &dlg.m_list);
    EXPECT_EQ(dlg.m_chkBound.GetCheck(), BST_CHECKED);
    CString text;
    dlg.GetDlgItemText(IDC_TEST_EDIT, text);
    EXPECT_EQ(text, "Error");

    dlg.m_chkBound.SetCheck(BST_UNCHECKED);
    dlg.SetDlgItemText(IDC_TEST_EDIT, "No Error");
    // TRUE moves values from the controls to the members: the cleared box turns m_nCheck from 1 to
    // 0, and the edit's text replaces "Error".
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nCheck, 0);
    EXPECT_EQ(dlg.m_strText, "No Error");
    dlg.m_bBindMissing = true;
    EXPECT_FALSE(dlg.UpdateData(TRUE));
}

TEST(Controls, BoundMemberGoneFirstHandsTheControlBack) {
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    {
        // Lives only in this block, while the dialog goes on. Its destructor must let go of the
        // window without destroying it, and the id must not lead to the dead object afterwards.
        CButton bound;
        CDataExchange dx(&dlg, FALSE);
        DDX_Control(&dx, IDC_TEST_CHECK, bound);
        EXPECT_EQ(dlg.GetDlgItem(IDC_TEST_CHECK), &bound);
    }
    CWnd* check = dlg.GetDlgItem(IDC_TEST_CHECK);
    ASSERT_NE(check, nullptr);
    check->SetWindowText("still there");
    CString text;
    check->GetWindowText(text);
    EXPECT_EQ(text, "still there");
}

TEST_F(ControlsTest, IconStaticsShowSystemAndProgramIcons) {
    auto* icon = static_cast<CStatic*>(dlg.GetDlgItem(IDC_TEST_ICON));
    EXPECT_EQ(icon->GetIcon(), IDI_EXCLAMATION); // named in the template
    EXPECT_EQ(icon->SetIcon(LoadIcon(nullptr, IDI_HAND)), IDI_EXCLAMATION);
    EXPECT_EQ(icon->GetIcon(), IDI_HAND);
    CRect rc;
    icon->GetWindowRect(rc);
    EXPECT_EQ(rc.Width(), 32);
    EXPECT_EQ(rc.Height(), 32);
    EXPECT_FALSE(qobject_cast<QLabel*>(WidgetOf(icon->m_hWnd))->pixmap().isNull());
    EXPECT_EQ(LoadIcon(nullptr, 4711), 0u);
}

TEST_F(ControlsTest, BoldFontGoesToAStatic) {
    CFont bold;
    ASSERT_TRUE(bold.CreateFont(13, 0, 0, 0, FW_BOLD, 0, 0, 0, 128, 0, 0, 0, 0, "MS Sans Serif"));
    CWnd* label = dlg.GetDlgItem(IDC_TEST_RED);
    label->SendMessage(WM_SETFONT, bold.m_hObject, TRUE);
    EXPECT_EQ(label->GetFont()->m_hObject, bold.m_hObject);
    const QFont shown = WidgetOf(label->m_hWnd)->font();
    EXPECT_TRUE(shown.bold());
    // The requested face "MS Sans Serif" is shown with the family "Sans", so the widget's font is
    // checked by that name.
    EXPECT_EQ(shown.family(), QStringLiteral("Sans"));
    EXPECT_NE(dlg.GetDlgItem(IDC_TEST_STATIC)->GetFont()->m_hObject, bold.m_hObject);
}

TEST_F(ControlsTest, OnCtlColorGivesAStaticItsTextColour) {
    dlg.ShowWindow(SW_SHOW);
    QWidget* red = WidgetOf(dlg.GetDlgItem(IDC_TEST_RED)->m_hWnd);
    QWidget* plain = WidgetOf(dlg.GetDlgItem(IDC_TEST_STATIC)->m_hWnd);
    // Grabbing paints at once, without a message loop. The colour reaches the palette during that
    // painting, so reading the palette first would miss it.
    red->grab(); // paints, asking the dialog with WM_CTLCOLORSTATIC
    plain->grab();
    EXPECT_EQ(red->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_NE(plain->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

// Captions that fit the original's narrower font are shown whole in the template's geometry: a
// one-line label is neither wrapped nor cut, a read-only box shows its whole text.
TEST_F(ControlsTest, OneLineTextsAreShownWholeInTheirTemplateWidth) {
    // The monitor's "Mirror System" label (45 x 8 units) and its 43 x 12 disk box.
    const RECT label = DialogUnitsToPixels({"MS Sans Serif", 8}, 40, 167, 45, 8);
    const RECT box = DialogUnitsToPixels({"MS Sans Serif", 8}, 39, 176, 43, 12);
    const HWND labelHwnd =
        CreateControl(dlg.m_hWnd, ControlKind::Static, 9301, WS_VISIBLE, "Mirror System", label, nullptr);
    const HWND boxHwnd = CreateControl(dlg.m_hWnd, ControlKind::Edit, 9302,
                                       WS_VISIBLE | WS_BORDER | ES_READONLY, "", box, nullptr);
    CWnd::FromHandle(boxHwnd)->SetWindowText("Unknown Device");
    dlg.ShowWindow(SW_SHOW);
    PumpMessagesFor(20);

    // The label's ink reaches past the first word: the second is drawn on the same line.
    QWidget* l = WidgetOf(labelHwnd);
    const QImage image = l->grab().toImage();
    // Stays at -1 when no dark pixel is found, so an empty label fails the comparison below.
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                right = std::max(right, x);
    EXPECT_GT(right, QFontMetrics(l->font()).horizontalAdvance("Mirror ")) << "only the first word is shown";

    auto* e = qobject_cast<QLineEdit*>(WidgetOf(boxHwnd));
    ASSERT_NE(e, nullptr);
    e->grab();
    const int frame = 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
    // The text must fit between the frames on both sides, with four pixels to spare. The width is
    // measured because text() returns the whole string even when the box shows only part of it.
    EXPECT_LE(QFontMetrics(e->font()).horizontalAdvance("Unknown Device"), e->width() - frame - 4)
        << "the box's text is cut";
    EXPECT_EQ(e->text(), "Unknown Device");
}
