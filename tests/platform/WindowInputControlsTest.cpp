// The controls the settings pages need: the sorted combo box, the spin control with its buddy,
// numbers in edit boxes (GetDlgItemInt, the numeric data exchange and its prompts), the edit's
// typing limit, and the local host's addresses.
#include "WindowTestDialogs.h"
#include "platform/Sockets.h"
#include "platform/window/ComboBoxWidget.h"
#include "platform/window/MessagePump.h"
#include "platform/window/ModalScript.h"
#include "platform/window/SpinWidget.h"
#include "platform/window/WindowTable.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

using namespace qv::window;

namespace {

constexpr UINT IDD_INPUTS = 9201;
constexpr int IDC_COMBO = 301, IDC_BUDDY = 302, IDC_SPIN = 303, IDC_NUMBER = 304;

// The order matters: UDS_AUTOBUDDY takes the control just before the spin as its buddy, so
// IDC_BUDDY must stay directly ahead of IDC_SPIN.
const DialogControl kControls[] = {
    {IDC_COMBO, ControlKind::ComboBox, 5, 5, 80, 60, "", CBS_DROPDOWN | CBS_SORT},
    {IDC_BUDDY, ControlKind::Edit, 5, 25, 40, 14, ""},
    {IDC_SPIN, ControlKind::Spin, 45, 25, 7, 14, "",
     UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_WRAP},
    {IDC_NUMBER, ControlKind::Edit, 5, 45, 40, 14, ""},
};
const DialogTemplate kInputs{.id = IDD_INPUTS,
                             .caption = "Inputs",
                             .style = WS_POPUP | WS_CAPTION,
                             .cx = 120,
                             .cy = 70,
                             .controls = kControls};
// Runs during static initialisation, so Create finds the template by its id. It must stay below
// kInputs, since objects in one source file are initialised in the order of their definitions.
const DialogTemplateRegistration kRegistered(kInputs);

// The dialog is shown as well as created because several tests move the focus and press keys in
// it.
struct InputsTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(dlg.Create(IDD_INPUTS));
        dlg.ShowWindow(SW_SHOW);
    }
    // The cast is unchecked. It holds only while the template gives this id a combo box; the same
    // goes for Spin() and its id.
    CComboBox& Combo() { return *static_cast<CComboBox*>(dlg.GetDlgItem(IDC_COMBO)); }
    CSpinButtonCtrl& Spin() { return *static_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(IDC_SPIN)); }
    std::string Text(int id) {
        CString t;
        dlg.GetDlgItemText(id, t);
        return t.str();
    }
    CTestDialog dlg;
};

} // namespace

TEST(ComboCollate, PunctuationThenDigitsThenLettersWithoutCase) {
    struct Case {
        const char *a, *b;
        int sign;
    } cases[] = {{"[Auto]", "10.0.0.7", -1},
                 {"10.0.0.7", "192.168.0.5", -1},
                 {"abc", "ABD", -1},
                 {"Abc", "abc", 0},
                 {"9", "a", -1},
                 {"ab", "a", 1}};
    for (const Case& c : cases) {
        const int r = ComboBoxWidget::Collate(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }
}

TEST_F(InputsTest, SortedComboKeepsNoSelectionUntilOneIsMade) {
    CComboBox& combo = Combo();
    for (const char* entry : {"192.168.0.5", "[Auto]", "10.0.0.7"})
        combo.AddString(entry);
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    CString text;
    combo.GetLBText(0, text);
    EXPECT_EQ(text, "[Auto]");
    combo.GetLBText(2, text);
    EXPECT_EQ(text, "192.168.0.5");
    EXPECT_EQ(combo.FindStringExact(-1, "[auto]"), 0);
    EXPECT_EQ(combo.FindStringExact(-1, "10.0.0"), CB_ERR);
    EXPECT_EQ(combo.SetCurSel(2), 2);
    EXPECT_EQ(combo.DeleteString(0), 2); // the selected entry moves up with its text
    EXPECT_EQ(combo.GetCurSel(), 1);
    // Only indexes 0 and 1 are left. One past the end fails and also clears the selection that was
    // there.
    EXPECT_EQ(combo.SetCurSel(5), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(dlg.CountCommand(CBN_SELCHANGE, IDC_COMBO), 0); // the program's choices say nothing
}

TEST_F(InputsTest, SpinStepsWrapsAndFollowsItsBuddy) {
    CSpinButtonCtrl& spin = Spin();
    EXPECT_EQ(spin.GetBuddy(), dlg.GetDlgItem(IDC_BUDDY));
    // The range has to be set before the position, which is clamped to it: 300 becomes 255.
    spin.SetRange(5, 255);
    spin.SetPos(300); // clamped
    EXPECT_EQ(Text(IDC_BUDDY), "255");
    dlg.GetDlgItem(IDC_BUDDY)->SetFocus();
    // The edit has the focus, and UDS_ARROWKEYS passes its arrow keys to the spin. A step up from
    // 255 wraps to 5, and the step down from 5 wraps back to 255.
    PressKey(dlg, VK_UP);
    EXPECT_EQ(Text(IDC_BUDDY), "5");
    PressKey(dlg, VK_DOWN);
    EXPECT_EQ(Text(IDC_BUDDY), "255");
    dlg.SetDlgItemText(IDC_BUDDY, "100"); // typed: the next step starts there
    PressKey(dlg, VK_UP);
    EXPECT_EQ(Text(IDC_BUDDY), "101");
    EXPECT_EQ(spin.GetPos(), 101);
    dlg.GetDlgItem(IDC_BUDDY)->EnableWindow(FALSE); // a disabled buddy: no step
    // The step is made on the widget itself, since a disabled edit cannot hold the focus and so
    // takes no key.
    auto* widget = dynamic_cast<SpinWidget*>(WidgetOf(spin.m_hWnd));
    ASSERT_NE(widget, nullptr);
    widget->Step(1);
    EXPECT_EQ(Text(IDC_BUDDY), "101");
}

TEST_F(InputsTest, GetDlgItemIntReadsLeadingDigits) {
    // Digits are read up to the first other character, so "12ab" gives 12. A minus sign counts
    // only in a signed read, and the negative number comes back as its UINT bit pattern.
    // 4294967295 is the largest 32-bit value; one more fails with 0 and does not wrap round.
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    } cases[] = {{"300", FALSE, 300, TRUE},      {"  42", FALSE, 42, TRUE},
                 {"12ab", FALSE, 12, TRUE},      {"abc", FALSE, 0, FALSE},
                 {"-5", FALSE, 0, FALSE},        {"-5", TRUE, static_cast<UINT>(-5), TRUE},
                 {"", FALSE, 0, FALSE},          {"4294967295", FALSE, 4294967295u, TRUE},
                 {"4294967296", FALSE, 0, FALSE}};
    for (const Case& c : cases) {
        dlg.SetDlgItemText(IDC_NUMBER, c.text);
        // Starts as neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the
        // comparison below.
        BOOL translated = -1;
        EXPECT_EQ(dlg.GetDlgItemInt(IDC_NUMBER, &translated, c.isSigned), c.value) << '"' << c.text << '"';
        EXPECT_EQ(translated, c.translated) << '"' << c.text << '"';
    }
    dlg.SetDlgItemInt(IDC_NUMBER, 255, FALSE);
    EXPECT_EQ(Text(IDC_NUMBER), "255");
}

// The numeric exchange back from the controls and its standard prompts.
TEST_F(InputsTest, NumbersThatDoNotParseOrFitFailWithThePrompt) {
    ::setenv("QV_MSGBOX_ANSWER", "1", 1);
    // Stricter than GetDlgItemInt: "8x" fails as a whole, where that call would return 8. Blanks
    // around the number are accepted. "0" and "70000" are numbers but lie outside 1 to 65535.
    struct Case {
        const char* text;
        bool ok;
        UINT value;
    } cases[] = {{"8000", true, 8000}, {" 1 ", true, 1}, {"0", false, 0},
                 {"70000", false, 0},  {"-1", false, 0}, {"8x", false, 0}};
    for (const Case& c : cases) {
        dlg.SetDlgItemText(IDC_NUMBER, c.text);
        // A new exchange for each case, so that a failure recorded in m_bFailed cannot count
        // against the next text.
        CDataExchange dx(&dlg, TRUE);
        UINT value = 0;
        DDX_Text(&dx, IDC_NUMBER, value);
        DDV_MinMaxUInt(&dx, value, 1, 65535);
        EXPECT_EQ(!dx.m_bFailed, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    ::unsetenv("QV_MSGBOX_ANSWER");
}

TEST_F(InputsTest, ThePromptIsShownAndTheFocusGoesBack) {
    dlg.SetDlgItemText(IDC_NUMBER, "x");
    std::string line;
    // Must be set up before DDX_Text, because the prompt is modal and runs inside that call. The
    // script keeps the text for the check below and presses OK so that the call can return.
    ScriptNextModal([&](CDialog& box) {
        CString text;
        box.GetDlgItemText(0xF0F1, text);
        line = text.str();
        PressButton(box, IDOK);
    });
    CDataExchange dx(&dlg, TRUE);
    // A value the text could not produce: finding 7 afterwards shows that a failed read leaves the
    // variable alone.
    int value = 7;
    DDX_Text(&dx, IDC_NUMBER, value);
    EXPECT_TRUE(dx.m_bFailed);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(line, "Please enter an integer.");
    EXPECT_EQ(WidgetOf(dlg.m_hWnd)->focusWidget(), WidgetOf(dlg.GetDlgItem(IDC_NUMBER)->m_hWnd));
}

TEST_F(InputsTest, TypingStopsAtTheLimitButTheProgramsTextStaysWhole) {
    auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_NUMBER));
    edit->LimitText(3);
    // Five characters against a limit of three: text set by the program is not cut.
    edit->SetWindowText("12345");
    EXPECT_EQ(Text(IDC_NUMBER), "12345");
    edit->SetWindowText("");
    edit->SetFocus();
    // The field was emptied first, so 1, 2 and 3 fit and the fourth key is refused.
    for (UINT key : {'1', '2', '3', '4'})
        PressKey(dlg, key);
    EXPECT_EQ(Text(IDC_NUMBER), "123");
    EXPECT_EQ(edit->GetLimitText(), 3u);

    // A paste keeps what fits, at the end or between, and the rest is cut off.
    auto* line = qobject_cast<QLineEdit*>(WidgetOf(edit->m_hWnd));
    ASSERT_NE(line, nullptr);
    // What fits is the limit less the text already there. "13" with the cursor at 1 has room for
    // one character, so of "2xyz" only the 2 goes in and the 3 behind it stays, giving "123".
    struct Case {
        const char* before;
        int cursor;
        const char* pasted;
        const char* after;
    } cases[] = {
        {"1", 1, "23456", "123"}, {"13", 1, "2xyz", "123"}, {"123", 3, "4", "123"}, {"", 0, "ab", "ab"}};
    for (const Case& c : cases) {
        edit->SetWindowText(c.before);
        line->setCursorPosition(c.cursor);
        line->insert(c.pasted);
        EXPECT_EQ(Text(IDC_NUMBER), c.after) << c.before << " + " << c.pasted;
    }
}

TEST(LocalHost, TheHostEntryLeavesLoopbackOutUnlessItIsAll) {
    const std::vector<std::uint32_t> lan{0xC0A80005}, loop{0x7F000001},
        both{0x7F000001, 0xC0A80005, 0x0A000007};
    EXPECT_EQ(qv::HostEntryOf(both), (std::vector<std::uint32_t>{0xC0A80005, 0x0A000007}));
    EXPECT_EQ(qv::HostEntryOf(loop), loop);
    EXPECT_EQ(qv::HostEntryOf(lan), lan);
    EXPECT_TRUE(qv::HostEntryOf({}).empty());
    {
        // The replacement lasts until the end of its block, so the blocks must close before the
        // machine's real addresses are read below.
        qv::ScopedHostAddresses fake(both);
        EXPECT_EQ(qv::LocalHostAddresses(), qv::HostEntryOf(both));
    }
    {
        // A failed lookup comes back as nullopt, which callers can tell from a lookup that found
        // an empty list.
        qv::ScopedHostAddresses failing(std::nullopt);
        EXPECT_EQ(qv::LocalHostAddresses(), std::nullopt);
    }
    // The machine's own: loopback only when there is nothing else.
    const auto real = qv::LocalHostAddresses();
    ASSERT_TRUE(real.has_value());
    for (std::uint32_t a : *real) {
        // Tests the top byte, so the whole 127.x.x.x range counts as loopback and not just
        // 127.0.0.1.
        if ((a >> 24) == 127) {
            EXPECT_EQ(real->size(), 1u);
        }
    }
}
