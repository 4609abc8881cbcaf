// The message box: its button row, its results, the default button, the texts, the scripted answer.
#include "core/CQV_MdlMsgbox.h"
#include "core/MsgboxTemplate.h"
#include "platform/window/MessagePump.h"
#include "platform/window/ModalScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace qv::window;

namespace {

// The id links the template to CTicker's constructor and to the Create call in the timer test.
constexpr UINT IDD_TICKER = 9101;
const DialogTemplate kTicker{.id = IDD_TICKER, .caption = "Ticker", .style = WS_POPUP, .cx = 40, .cy = 20};
// A static object, so the template is registered before any test creates the window.
const DialogTemplateRegistration kTickerRegistered(kTicker);

// A hidden window of another part of the program, running a timer (as the buzzer window does).
class CTicker : public CDialog {
public:
    CTicker() : CDialog(IDD_TICKER) {}
    int m_nTicks = 0;
    int m_nPosted = 0;

protected:
    const MessageMap* GetMessageMap() const override {
        // The map names the base class's map as its parent, so messages not listed here are still
        // looked up there.
        static const MessageMap map{
            CDialog::GetMessageMap(),
            {On<WM_TIMER, &CTicker::OnTimer>(), OnMessage<&CTicker::OnPosted>(WM_USER + 7)}};
        return &map;
    }
    void OnTimer(UINT_PTR) { ++m_nTicks; }
    LRESULT OnPosted(WPARAM, LPARAM) { return ++m_nPosted; }
};

// At most four captions are copied, while the count is taken from the list as it is. Tests that
// want another count overwrite m_nButtonCount afterwards. nDefault counts from 1, so 1 means the
// button with id 5500.
void Fill(CQV_MdlMsgbox& box, std::vector<const char*> buttons, int nDefault) {
    box.m_strMessage[0] = "Reset Error Action?";
    box.m_strMessage[1] = " ";
    for (size_t i = 0; i < buttons.size() && i < 4; ++i)
        box.m_strButton[i] = buttons[i];
    box.m_strTitle = "Reset Message";
    box.m_nButtonCount = static_cast<int>(buttons.size());
    box.m_nDefaultButton = nDefault;
}

// Screen coordinates, so that the dialog and its controls can be compared directly.
CRect WindowRect(CWnd* w) {
    CRect r;
    w->GetWindowRect(r);
    return r;
}

} // namespace

// Half of the button widths lies on each side of the centre, but the gaps are all added to the
// right. Three buttons, index 2: 275 - 37 + 75 + 2 * 10 = 333, and the right edge is 333 + 75 =
// 408.
TEST(MsgboxButtonRow, GetButtonPointCentresTheWidthsAndAddsTheGaps) {
    const CRect dialog(100, 50, 451, 150);  // centre C = 100 + 351 / 2 = 275
    const CRect dummy1(195, 110, 270, 133); // W = 75, so W / 2 = 37
    const CRect dummy2(280, 110, 355, 133); // G = 10
    struct Case {
        int count, index;
        LONG left, right;
    } cases[] = {
        {1, 0, 238, 313},                                                       // C-h
        {2, 0, 200, 275}, {2, 1, 285, 360},                                     // C-W, C+G
        {3, 0, 163, 238}, {3, 1, 248, 323}, {3, 2, 333, 408},                   // C-h-W, C-h+G, C-h+W+2G
        {4, 0, 125, 200}, {4, 1, 210, 285}, {4, 2, 295, 370}, {4, 3, 380, 455}, // C-2W ... C+W+3G
        {0, 0, -1, -1},   {5, 0, -1, -1},   {2, 2, -1, -1},   {1, -1, -1, -1},  // nothing written
    };
    for (const Case& c : cases) {
        // The -1 shows whether the function wrote at all: for a count outside 1 to 4, or an index
        // outside the count, both values must stay untouched.
        LONG left = -1, right = -1;
        CQV_MdlMsgbox::GetButtonPoint(c.count, c.index, &left, &right, dialog, dummy1, dummy2);
        EXPECT_EQ(left, c.left) << c.count << " buttons, index " << c.index;
        EXPECT_EQ(right, c.right) << c.count << " buttons, index " << c.index;
    }
}

TEST(Msgbox, ButtonsSitInThePlaceholdersRowShiftedRightOfCentreByHalfTheGaps) {
    for (int count = 1; count <= 4; ++count) {
        CQV_MdlMsgbox box;
        Fill(box, {"Yes", "No", "Cancel", "Help"}, 0);
        // All four captions are filled in each time; this count alone decides how many buttons are
        // made.
        box.m_nButtonCount = count;
        CRect dialog, first, last, dummy;
        bool dummiesHidden = false, sameFont = true;
        // The script runs while the box is open inside DoModal. Everything is measured here
        // because the windows are gone once DoModal returns.
        ScriptNextModal([&](CDialog& d) {
            dialog = WindowRect(&d);
            dummy = WindowRect(d.GetDlgItem(IDC_MSGBOX_DUMMY1));
            first = WindowRect(d.GetDlgItem(IDC_MSGBOX_BUTTON1));
            // Button ids are consecutive, so the last one is the first plus count - 1; with one
            // button, first and last are the same.
            last = WindowRect(d.GetDlgItem(IDC_MSGBOX_BUTTON1 + count - 1));
            dummiesHidden = !d.GetDlgItem(IDC_MSGBOX_DUMMY1)->IsWindowVisible() &&
                            !d.GetDlgItem(IDC_MSGBOX_DUMMY2)->IsWindowVisible();
            for (int i = 0; i < count; ++i)
                sameFont = sameFont && d.GetDlgItem(IDC_MSGBOX_BUTTON1 + i)->GetFont() ==
                                           d.GetDlgItem(IDC_MSGBOX_DUMMY1)->GetFont();
            d.EndDialog(0);
        });
        box.DoModal();
        // The check below works with doubled values to avoid halves. With the numbers of the
        // previous test, three buttons span 163 to 408: 163 + 408 - 2 * 275 = 21, which is two
        // gaps of 10 plus 1 for the odd width of 75. Two buttons span 200 to 360 and give 10, one
        // gap only.
        const LONG centre = dialog.left + dialog.Width() / 2;
        const LONG gap = 10; // 7 dialog units of Sans 8
        // Twice the shift of the row's middle; an odd count carries the truncated half width.
        EXPECT_EQ((first.left + last.right) - 2 * centre,
                  (count - 1) * gap + (count % 2) * (dummy.Width() % 2))
            << count;
        EXPECT_EQ(first.Width(), dummy.Width()) << count;
        EXPECT_EQ(first.top, dummy.top) << count;
        EXPECT_EQ(first.bottom, dummy.bottom) << count;
        EXPECT_TRUE(dummiesHidden) << count;
        EXPECT_TRUE(sameFont) << count;
    }
}

// A button returns its control id, 5500 plus its index. The one captioned "Cancel" therefore
// returns 5502 and not IDCANCEL, which is kept for Escape and the close box; a caller has to
// handle both.
TEST(Msgbox, DoModalReturnsWhichButtonEndedIt) {
    struct Case {
        const char* name;
        int buttons;
        std::function<void(CDialog&)> act;
        int expected;
    } cases[] = {
        {"Yes", 3, [](CDialog& d) { PressButton(d, 5500); }, 5500},
        {"No", 3, [](CDialog& d) { PressButton(d, 5501); }, 5501},
        {"Cancel", 3, [](CDialog& d) { PressButton(d, 5502); }, 5502},
        {"fourth", 4, [](CDialog& d) { PressButton(d, 5503); }, 5503},
        {"Escape", 3, [](CDialog& d) { PressKey(d, VK_ESCAPE); }, IDCANCEL},
        {"close box", 3, [](CDialog& d) { PressCloseBox(d); }, IDCANCEL},
        {"no buttons, Escape", 0, [](CDialog& d) { PressKey(d, VK_ESCAPE); }, IDCANCEL},
        {"no buttons, close box", 0, [](CDialog& d) { PressCloseBox(d); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        CQV_MdlMsgbox box;
        Fill(box, {"Yes", "No", "Cancel", "Help"}, 1);
        // With 0 the captions are still filled in but no button is made, and the box can be left
        // only by Escape or the close box.
        box.m_nButtonCount = c.buttons;
        // Must come before DoModal, which does not return until something ends the box.
        ScriptNextModal(c.act);
        EXPECT_EQ(box.DoModal(), c.expected) << c.name;
    }
}

TEST(Msgbox, WithoutButtonsNoneIsMadeAndThePlaceholdersAreHidden) {
    CQV_MdlMsgbox box;
    Fill(box, {}, 1);
    // Both start with the value that fails, so the test cannot pass if the script never runs.
    bool anyButton = true, dummyVisible = true;
    ScriptNextModal([&](CDialog& d) {
        anyButton = d.GetDlgItem(5500) != nullptr;
        dummyVisible = d.GetDlgItem(IDC_MSGBOX_DUMMY1)->IsWindowVisible() ||
                       d.GetDlgItem(IDC_MSGBOX_DUMMY2)->IsWindowVisible();
        PressKey(d, VK_ESCAPE);
    });
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_FALSE(anyButton);
    EXPECT_FALSE(dummyVisible);
}

TEST(Msgbox, DefaultButtonHasTheStyleAndTheFocusAndEnterPressesIt) {
    // nDefault counts from 1. The values 0 and 3 for two buttons match none of them, so every
    // button must be a plain one, and neither focus nor Enter is checked.
    struct Case {
        int count, nDefault;
        int focused; // control with the focus once shown; 0: not checked
        int enter;   // DoModal after Enter; 0: not checked
    } cases[] = {{1, 1, 5500, 5500}, {2, 2, 5501, 5501}, {3, 2, 5501, 5501}, {2, 0, 0, 0}, {2, 3, 0, 0}};
    for (const Case& c : cases) {
        CQV_MdlMsgbox box;
        Fill(box, {"OK", "Cancel", "Help"}, c.nDefault);
        box.m_nButtonCount = c.count;
        std::vector<UINT> styles;
        int focused = 0;
        ScriptNextModal([&](CDialog& d) {
            // The mask removes the other style bits, leaving only the button type to compare. The
            // types are collected here and compared after the box has closed.
            for (int i = 0; i < c.count; ++i)
                styles.push_back(static_cast<CButton*>(d.GetDlgItem(5500 + i))->GetButtonStyle() &
                                 BS_TYPEMASK);
            // GetFocus may return null, which is noted as 0.
            CWnd* f = CWnd::GetFocus();
            focused = f ? f->GetDlgCtrlID() : 0;
            // Enter is expected to close the box only where a default button exists; the other
            // cases need EndDialog, or DoModal would not return.
            if (c.enter)
                PressKey(d, VK_RETURN);
            else
                d.EndDialog(0);
        });
        const int result = box.DoModal();
        // The loop index counts from 0 and nDefault from 1, hence i + 1. at() throws if the script
        // collected fewer styles than there are buttons.
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(styles.at(static_cast<size_t>(i)),
                      i + 1 == c.nDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)
                << c.count << "/" << c.nDefault << " button " << i + 1;
        if (c.focused) {
            EXPECT_EQ(focused, c.focused) << c.count << "/" << c.nDefault;
        }
        if (c.enter) {
            EXPECT_EQ(result, c.enter) << c.count << "/" << c.nDefault;
        }
    }
}

// Fill sets the second line to a single blank, and it must come back as exactly that, neither
// trimmed nor replaced.
TEST(Msgbox, ShowsTitleAndLinesAndABlankSecondLineStaysBlank) {
    CQV_MdlMsgbox box;
    Fill(box, {"OK"}, 1);
    box.m_strMessage[0] = "Sockets initialization failed.";
    box.m_strTitle = "Error Message";
    CString title, line1, line2;
    ScriptNextModal([&](CDialog& d) {
        d.GetWindowText(title);
        d.GetDlgItemText(IDC_MSGBOX_LINE1, line1);
        d.GetDlgItemText(IDC_MSGBOX_LINE2, line2);
        PressButton(d, 5500);
    });
    EXPECT_EQ(box.DoModal(), 5500);
    EXPECT_EQ(title, "Error Message");
    EXPECT_EQ(line1, "Sockets initialization failed.");
    EXPECT_EQ(line2, " ");
}

// The count of 7 is cut to four, so 5503 is the last id that exists. The default of 7 matches no
// button, and the box must still open and answer to a press.
TEST(Msgbox, MoreThanFourButtonsCountAsFour) {
    CQV_MdlMsgbox box;
    Fill(box, {"1", "2", "3", "4"}, 7);
    box.m_nButtonCount = 7;
    // fourth and fifth start with the wrong answers, so only a script that ran can correct them.
    bool fourth = false, fifth = true;
    ScriptNextModal([&](CDialog& d) {
        fourth = d.GetDlgItem(5503) != nullptr;
        fifth = d.GetDlgItem(5504) != nullptr;
        PressButton(d, 5503);
    });
    EXPECT_EQ(box.DoModal(), 5503);
    EXPECT_TRUE(fourth);
    EXPECT_FALSE(fifth);
}

// DoModal must not starve the rest of the thread: the buzzer and the monitor's own timers depend
// on messages being handled while a box waits for the operator.
TEST(Msgbox, OtherWindowsTimersAndMessagesGoOnWhileItIsOpen) {
    CTicker ticker;
    ASSERT_TRUE(ticker.Create(IDD_TICKER));
    // Three ticks at 20 ms take about 60 ms, far below the limit of 3000 ms in the script.
    ticker.SetTimer(1, 20);
    CQV_MdlMsgbox box;
    Fill(box, {"OK", "Cancel"}, 2);
    int ticksWhileOpen = 0;
    ScriptNextModal([&](CDialog& d) {
        // Posted from inside the script, so the message can only be handled after the box has
        // opened.
        ticker.PostMessage(WM_USER + 7);
        PumpMessagesUntil([&] { return ticker.m_nTicks >= 3 && ticker.m_nPosted == 1; }, 3000);
        // Copied before the button is pressed, so ticks that arrive while the box closes are not
        // counted.
        ticksWhileOpen = ticker.m_nTicks;
        PressButton(d, 5501);
    });
    EXPECT_EQ(box.DoModal(), 5501);
    EXPECT_GE(ticksWhileOpen, 3);
    EXPECT_EQ(ticker.m_nPosted, 1);
}

// The monitor's application swallows Escape: it never confirms, nor closes, a box.
TEST(Msgbox, EscapeSwallowedByTheApplicationLeavesTheBoxOpen) {
    struct MonitorLikeApp : CWinApp {
        BOOL PreTranslateMessage(MSG* pMsg) override {
            // For Escape the base class is not called. Its translation is what turns the key into
            // a cancel, as the Escape case of the DoModal test shows; other messages go through it
            // unchanged.
            if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
                return FALSE;
            return CWinApp::PreTranslateMessage(pMsg);
        }
    } app;
    CQV_MdlMsgbox box;
    Fill(box, {"OK", "Cancel"}, 1);
    bool open = false;
    ScriptNextModal([&](CDialog& d) {
        PressKey(d, VK_ESCAPE);
        // The key needs time to take effect. Without this pumping, the box could look open only
        // because the key had not been handled yet.
        PumpMessagesFor(20);
        open = IsWindow(d.m_hWnd) != FALSE;
        // Closes the box for good. Both ways out return IDCANCEL, so the result alone could not
        // tell them apart and the open flag has to.
        PressCloseBox(d);
    });
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_TRUE(open);
}

// An unset answer gives nullopt, which means the box is shown as usual. A number from 1 to the
// button count gives 5499 plus that number; other text cancels. The count is capped at four, so
// with 7 buttons "4" gives 5503 and "5" gives IDCANCEL. The text must be a number as a whole: "1x"
// is not read as 1.
TEST(MsgboxScriptedAnswer, ChoosesAButtonOrEscape) {
    struct Case {
        const char* answer;
        int buttons;
        std::optional<int> expected;
    } cases[] = {{nullptr, 2, std::nullopt}, {"", 2, std::nullopt}, {"1", 2, 5500},    {"2", 2, 5501},
                 {"3", 2, IDCANCEL},         {"0", 2, IDCANCEL},    {"4", 7, 5503},    {"5", 7, IDCANCEL},
                 {"x", 2, IDCANCEL},         {"1x", 2, IDCANCEL},   {"1", 0, IDCANCEL}};
    for (const Case& c : cases)
        EXPECT_EQ(qv::MsgboxScriptedAnswer(c.answer, c.buttons), c.expected)
            << (c.answer ? c.answer : "(unset)");
}

TEST(Msgbox, AnswerFromTheEnvironmentPrintsTheBoxAndShowsNothing) {
    ::setenv("QV_MSGBOX_ANSWER", "1", 1);
    CQV_MdlMsgbox box;
    box.m_strMessage[0] = "Orvane has started.";
    box.m_strMessage[1] = "Terminate the orvane in starting.";
    box.m_strButton[0] = "OK";
    box.m_strTitle = "Error Message";
    box.m_nButtonCount = 1;
    box.m_nDefaultButton = 1;
    ScriptNextModal([](CDialog& d) { d.EndDialog(-7); }); // would answer a real box
    ::testing::internal::CaptureStderr();
    // The capture encloses only this call, so the exact comparison below sees nothing but the
    // box's own line, in which the two message lines are joined by a bar.
    const int result = box.DoModal();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    ::unsetenv("QV_MSGBOX_ANSWER");
    EXPECT_EQ(result, 5500);
    EXPECT_EQ(printed, "msgbox: Error Message: Orvane has started. | Terminate the orvane in starting.\n");
    // The script is still waiting, which shows that no modal dialog opened and took it. The zero
    // handle below says the same of this box.
    EXPECT_EQ(PendingModalScripts(), 1);
    EXPECT_EQ(box.m_hWnd, 0u);
}
