// The popup message window: its line texts, its pixel layout, its re-show timers (short real
// ones), the backlight, "Buzzer Off", the red bold lines.
#include "core/ActionTiming.h"
#include "core/CQV_Beep.h"
#include "core/CQV_PopupMsgbox.h"
#include "core/PopupLayout.h"
#include "core/PopupTemplate.h"
#include "devices/common/ChannelTable.h"
#include "devices/qvbklt/CQV_BLIoctl.h"
#include "platform/window/MessagePump.h"
#include "platform/window/ModalScript.h"
#include "tests/core/EventTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using qv::test::RectInParent;
using qv::test::Setting;
using qv::test::Store;
using qv::window::PumpMessagesFor;
using qv::window::PumpMessagesUntil;

namespace {

// popupAfterHourMs has to stay well above four times popupReshowMs: the OK test pumps messages for
// 4 * 50 = 200 ms and expects a window hidden for 400 ms to be still hidden.
constexpr qv::ActionTiming kFast{.buzzerFirstMs = 60,
                                 .buzzerRearmNtMs = 60,
                                 .buzzerRearm9xMs = 80,
                                 .popupReshowMs = 50,
                                 .popupAfterHourMs = 400};

// The using-declaration makes GetInputDataCount callable from the tests without a change to the
// popup class.
class CTestPopup : public CQV_PopupMsgbox {
public:
    using CQV_PopupMsgbox::GetInputDataCount;
};

std::string Line(const CQV_PopupMsgbox& popup, int index) {
    CString text;
    popup.GetDlgItemText(IDC_POPUP_LINE1 + index, text);
    return text.str();
}

// The steady clock does not jump when the system time is set, so the difference between two
// readings is a true duration.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Switches the backlight through the driver, behind the popup's back, so that a later blControl of
// 1 must come from the popup.
void Backlight(int on) {
    CQV_BLIoctl backlight;
    backlight.GetBLDrvHandle();
    backlight.SetBLControl(on);
    backlight.CloseBLDrvHandle();
}

// The fiftieth character is the blank after "when", so the expected line ends in a blank and a cut
// one character early or late would fail.
const std::string k60("Sixty characters of popup text, cut to fifty when shown....."); // 60

} // namespace

class Popup : public qv::test::ActionTest {
protected:
    // Constructed before the test body and destroyed after it, so the short delays cover the whole
    // life of a popup that is a local of the test.
    qv::ScopedActionTiming m_timing{kFast};
};

// Channel and key together decide the wording: voltage and temperature lines put in the channel's
// name, the mirror line puts in the array status, and input and SMART lines keep "%s" as it
// stands. No messages are pumped here, so the real delays in force without the Popup fixture do
// not matter.
TEST(PopupText, FirstPercentSIsReplacedLaterOnesRemovedForTheChannelsThatSubstitute) {
    const char* const mirrorText = "Mirror disk error. Status is %s";
    struct Row {
        const char* key;
        int channel;
        const char* popedit; // null: the value is missing
        int arrayStatus;
        bool mirrorPresent;
        std::string expected;
    } rows[] = {
        {"VOLT", 1, "%s Power Supply Error", 0, true, "+5.0V Power Supply Error"},
        {"VOLT", 0, "%S upper case", 0, true, "+3.3V upper case"},
        {"TEMP", 7, "%s or %s again", 0, true, "System or  again"},
        {"VOLT", 2, "%ss sensor", 0, true, "+12 sensor"}, // the "s" after "%s" eats the name's end
        {"VOLT", 3, "100% %d load %", 0, true, "100% %d load %"},
        {"VOLT", 4, k60.c_str(), 0, true, k60.substr(0, 50)},
        {"INPUT", 9, "Input %s is on", 0, true, "Input %s is on"},
        {"INPUT", 10, "Input %s is on", 0, true, "Universal Input 1"}, // reads "Popedit2"
        {"SMART", 14, "%s Error", 0, true, "%s Error"},
        {"MIRROR", 13, mirrorText, 4, true, "Mirror disk error. Status is Reduced"},
        {"MIRROR", 13, mirrorText, 1, true, "Mirror disk error. Status is not Exist"},
        {"MIRROR", 13, mirrorText, 9, true, "Mirror disk error. Status is "},  // unknown status
        {"MIRROR", 13, mirrorText, 4, false, "Mirror disk error. Status is "}, // no mirror driver
        {"WDT", 11, nullptr, 0, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        // Each row gets its own settings and board, so neither a text nor an array status is left
        // over from the row before.
        qv::test::Installation installation;
        // A null popedit deletes the default text that the installation has just written.
        Store(Setting{row.key, "Popedit", row.popedit});
        ASSERT_TRUE(installation.m_board.SetArrayStatus(row.arrayStatus));
        ASSERT_TRUE(installation.m_board.SetMirrorPresent(row.mirrorPresent));
        CQV_PopupMsgbox popup;
        ASSERT_TRUE(popup.Create());
        popup.MakPopupMessageDialog(row.channel, row.key);
        // The line is counted even when its text is empty, as in the last row, where the value is
        // missing.
        EXPECT_EQ(popup.m_nLineCount, 1);
        EXPECT_EQ(Line(popup, 0), row.expected);
    }
}

// The count can differ from the length of the line shown. For the mirror, "Status is " has 10
// characters and "Mirror Disk" 11, which makes 21 whatever the array status. For "%ss" on channel
// 2 it is 3, the length of "+12", because the extra "s" costs the name its last letter.
TEST_F(Popup, DataCountIsTheLengthAfterSubstitutionCountingTheMirrorByItsName) {
    CTestPopup popup;
    struct Case {
        const char* text;
        int channel;
        int expected;
    } cases[] = {
        {"%s Power Supply Error", 1, 24},
        {"%s or %s", 7, 10},
        {"%ss", 2, 3},
        {"Input %s", 9, 8},
        {"Status is %s", 13, 21}, // "Mirror Disk", not the status
        {"", 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(popup.GetInputDataCount(c.text, c.channel), c.expected) << c.text;
}

// The text is passed in directly here, so the cut to fifty characters made for a stored text does
// not apply and the limit of 81 shows.
TEST_F(Popup, ALineNeverGrowsPastItsBuffer) {
    CTestPopup popup;
    ASSERT_TRUE(popup.Create());
    const std::string longText(200, 'x');
    popup.MakPopupMessage(longText.c_str(), 9);
    EXPECT_EQ(Line(popup, 0), longText.substr(0, 81));
    const std::string tail = std::string(79, 'y') + "%s";
    popup.MakPopupMessage(tail.c_str(), 5); // 79 + "VcoreA" would be 85
    EXPECT_EQ(Line(popup, 0), std::string(79, 'y') + "Vc");
    EXPECT_EQ(popup.GetInputDataCount(tail.c_str(), 5), 81);
}

TEST_F(Popup, ThreeLinesStackInSixteenPixelRowsAboveTheBoxAndButtons) {
    Store({{"MIRROR", "Flag", "1"}});
    CQV_PopupMsgbox popup;
    ASSERT_TRUE(popup.Create());
    // The width before any line is added, which is also the least the later lines can leave: they
    // widen the labels but do not narrow them.
    EXPECT_EQ(popup.m_nLabelWidth, 256);
    for (int channel : {2, 8, 13})
        popup.MakPopupMessageDialog(channel, qv::ChannelKey(channel));

    const int width = 12 * 31; // "Mirror disk error. Status is %s" on NT 5.1
    EXPECT_EQ(popup.m_nLabelWidth, width);
    CRect client;
    popup.GetClientRect(client);
    // The height is a fixed 64 plus 16 for each line: 64 + 16 * 3 = 112.
    EXPECT_EQ(client.Height(), 112);
    EXPECT_EQ(client.Width(), width + 40);
    for (int i = 0; i < 15; ++i) {
        CWnd* label = popup.GetDlgItem(IDC_POPUP_LINE1 + i);
        EXPECT_EQ(label->IsWindowVisible() != FALSE, i < 3) << i;
        if (i < 3) {
            // Labels start 40 from the left, clear of the icon at (8, 8), and follow each other
            // without a gap: tops at 8, 24 and 40.
            EXPECT_EQ(RectInParent(label), CRect(40, 8 + 16 * i, 40 + width, 24 + 16 * i)) << i;
            EXPECT_EQ(popup.m_rcLabel[i], RectInParent(label)) << i;
        }
    }
    // The last label ends at 56 and the box starts 8 below it. Both buttons end 8 above the bottom
    // edge, 112 - 8 = 104, with 20 pixels between them around the middle.
    EXPECT_EQ(RectInParent(&popup.m_chkAfterHour), CRect(64, 64, client.Width() - 8, 80));
    const CRect buzzerOff = RectInParent(popup.GetDlgItem(IDC_POPUP_BUZZEROFF));
    const CRect ok = RectInParent(popup.GetDlgItem(IDOK));
    EXPECT_EQ(buzzerOff.bottom, 104);
    EXPECT_EQ(ok.bottom, 104);
    EXPECT_EQ(buzzerOff.right, client.Width() / 2 - 10);
    EXPECT_EQ(ok.left, client.Width() / 2 + 10);
    EXPECT_EQ(RectInParent(&popup.m_stcIcon).TopLeft(), CPoint(8, 8));
    EXPECT_TRUE(popup.IsWindowVisible());
    EXPECT_EQ(popup.m_bShown, 1);
}

// For example, 40 characters take 40 * 12 = 480 pixels on 2.5.1 but 40 * 11 = 440 on 1.4.10. Ten
// characters would need 120, so the starting width of 256 stays.
TEST(PopupWidth, TextLengthTimesTheVersionsCharacterWidth) {
    struct Row {
        const char* version;
        int length;
        int width;
    } rows[] = {
        {"2.5.1", 40, 480},  {"2.5.2", 40, 480}, {"2.5.0", 40, 440},
        {"2.6.0", 40, 440}, // minor version 0: counted as before 5.1
        {"1.4.10", 40, 440}, {"2.5.1", 10, 256}, {"2.5.1", 50, 600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.version) + " " + std::to_string(row.length));
        // Must come before QV_OSVERSION is set, because the constructor clears that variable. The
        // destructor clears it again, so no version leaks into the next row.
        qv::test::Installation installation;
        ::setenv("QV_OSVERSION", row.version, 1);
        // Setting keeps bare pointers. The temporary string lives until the end of this statement,
        // long enough for Store; a Setting kept in a variable would be left pointing at freed
        // text.
        Store(Setting{"VOLT", "Popedit", std::string(static_cast<size_t>(row.length), 'w').c_str()});
        CQV_PopupMsgbox popup;
        ASSERT_TRUE(popup.Create());
        popup.MakPopupMessageDialog(0, "VOLT");
        EXPECT_EQ(popup.m_nLabelWidth, row.width);
        CRect window;
        popup.GetWindowRect(window);
        EXPECT_LE(window.Width(), qv::PopupScreenLimit(qv::IsNt51OrLater()));
    }
}

// The wider of the label and length * charWidth is held to limit - frame - 40, and the present
// width is kept if it is larger. The 40 is what the client area has beyond the label. With a label
// of 700, a frame of 8 and a limit of 640 the result is 640 - 8 - 40 = 592.
TEST(PopupWidth, TheWindowStaysWithinTheScreenLimitWhateverTheFrame) {
    struct Case {
        LONG current, label;
        int length, charWidth;
        LONG frame;
        int limit;
        LONG expected;
    } cases[] = {
        {256, 210, 10, 12, 8, 800, 256},                                    // short text: the present width
        {256, 210, 50, 12, 8, 800, 600},   {600, 210, 20, 12, 8, 800, 600}, // lines only widen
        {256, 210, 50, 12, 200, 800, 560},                                  // 800 - 200 - 40
        {256, 210, 50, 11, 100, 640, 500},                                  // 640 - 100 - 40
        {256, 700, 5, 11, 8, 640, 592}, // a wide label counts too, within the limit
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::PopupLabelWidth(c.current, c.label, c.length, c.charWidth, c.frame, c.limit),
                  c.expected)
            << c.length << " x " << c.charWidth << ", frame " << c.frame;
}

TEST_F(Popup, OkHidesItUntilTheReshowOrWithTheBoxTickedUntilTheHourAndUnticksTheBox) {
    Store({{"VOLT", "Popedit", "%s Power Supply Error"}});
    CQV_PopupMsgbox popup;
    ASSERT_TRUE(popup.Create());
    popup.MakPopupMessageDialog(2, "VOLT");

    qv::window::PressButton(popup, IDOK);
    EXPECT_FALSE(popup.IsWindowVisible());
    EXPECT_EQ(popup.m_bShown, 0);
    EXPECT_TRUE(PumpMessagesUntil([&] { return popup.IsWindowVisible() != FALSE; }, 2000));
    EXPECT_EQ(popup.m_bShown, 1);

    popup.CheckDlgButton(IDC_POPUP_AFTERHOUR, BST_CHECKED);
    // Read before the button is pressed, so the measured time cannot come out shorter than the
    // time the window was really hidden.
    const std::int64_t hidden = NowMs();
    qv::window::PressButton(popup, IDOK);
    PumpMessagesFor(4 * kFast.popupReshowMs);
    EXPECT_FALSE(popup.IsWindowVisible()); // the short delay went by: still hidden
    EXPECT_TRUE(PumpMessagesUntil([&] { return popup.IsWindowVisible() != FALSE; }, 3000));
    // Allows 5 ms of timer inaccuracy: 395 ms or more passes.
    EXPECT_GE(NowMs() - hidden, kFast.popupAfterHourMs - 5);
    // With the box unticked again, the next OK is back to the short delay.
    EXPECT_EQ(popup.IsDlgButtonChecked(IDC_POPUP_AFTERHOUR), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(popup.ChkShowWindow(SW_SHOW), 1);

    qv::window::PressCloseBox(popup); // as "OK"
    EXPECT_FALSE(popup.IsWindowVisible());
    // While the window is hidden by the user, a request to show it is refused and answered with 0;
    // it has to wait for the timer.
    EXPECT_EQ(popup.ChkShowWindow(SW_SHOW), 0);
    EXPECT_FALSE(popup.IsWindowVisible());
    // The close box hides the window without destroying it, otherwise there would be nothing for
    // the timer to show again.
    EXPECT_TRUE(IsWindow(popup.GetSafeHwnd()));
    EXPECT_TRUE(PumpMessagesUntil([&] { return popup.IsWindowVisible() != FALSE; }, 2000));
}

TEST_F(Popup, TheBacklightGoesOnWheneverTheWindowComesUp) {
    qv::test::Installation& board = m_installation;
    // Off before the popup exists, so the 1 read after Create is the popup's doing.
    Backlight(0);
    CQV_PopupMsgbox popup;
    ASSERT_TRUE(popup.Create());
    EXPECT_EQ(board.BoardState().blControl, 1); // at creation
    popup.MakPopupMessageDialog(2, "VOLT");

    Backlight(0); // while shown: at the next tick
    EXPECT_TRUE(PumpMessagesUntil([&] { return board.BoardState().blControl == 1; }, 2000));

    qv::window::PressButton(popup, IDOK);
    Backlight(0); // hidden: when it comes back
    EXPECT_TRUE(PumpMessagesUntil([&] { return popup.IsWindowVisible() != FALSE; }, 2000));
    // Checked without pumping further messages: the light has to be on by the time the window is
    // visible, not a tick later.
    EXPECT_EQ(board.BoardState().blControl, 1);
}

TEST_F(Popup, BuzzerOffFollowsTheBuzzerFlagAndClearsIt) {
    CQV_PopupMsgbox popup;
    ASSERT_TRUE(popup.Create());
    popup.MakPopupMessageDialog(2, "VOLT");
    CWnd* button = popup.GetDlgItem(IDC_POPUP_BUZZEROFF);
    EXPECT_FALSE(button->IsWindowEnabled());

    // Set by hand in place of a running buzzer. The popup notices it at a tick, hence the wait,
    // whereas pressing the button clears the flag and greys the button at once, with no wait
    // before the checks.
    g_nBuzzerStartFlag = 1;
    EXPECT_TRUE(PumpMessagesUntil([&] { return button->IsWindowEnabled() != FALSE; }, 2000));
    qv::window::PressButton(popup, IDC_POPUP_BUZZEROFF);
    EXPECT_EQ(CQV_Beep::GetStartBuzzerFlag(), 0);
    EXPECT_FALSE(button->IsWindowEnabled());
    PumpMessagesFor(3 * kFast.popupReshowMs); // ticks come and go; the buzzer was not started again
    EXPECT_FALSE(button->IsWindowEnabled());
}

TEST_F(Popup, LinesAreRedAndBoldOtherControlsKeepTheirColour) {
    CQV_PopupMsgbox popup;
    ASSERT_TRUE(popup.Create());
    popup.MakPopupMessageDialog(2, "VOLT");
    // The first and last of the fifteen lines, and the icon as a static control that is not a
    // line. Each gets its own CDC, so a colour set for one cannot be mistaken for the next one's.
    for (int id : {IDC_POPUP_LINE1, IDC_POPUP_LINE1 + 14, IDC_POPUP_ICON}) {
        CDC dc;
        // Asks the dialog for the colour directly instead of painting. WPARAM carries the address
        // of the CDC object here, not a device context handle.
        popup.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc),
                          static_cast<LPARAM>(popup.GetDlgItem(id)->GetSafeHwnd()));
        EXPECT_EQ(dc.HasTextColor(), id != IDC_POPUP_ICON) << id;
        if (dc.HasTextColor()) {
            EXPECT_EQ(dc.GetTextColor(), RGB(255, 0, 0)) << id;
        }
    }
    LOGFONT font{};
    ASSERT_TRUE(popup.GetDlgItem(IDC_POPUP_LINE1)->GetFont()->GetLogFont(&font));
    EXPECT_EQ(font.lfHeight, 13);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfCharSet, 128);
    EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
}

TEST_F(Popup, FifteenLinesAtMostAndClosingLeavesTheObject) {
    CQV_PopupMsgbox popup;
    ASSERT_TRUE(popup.Create());
    for (int channel = 0; channel < 15; ++channel)
        popup.MakPopupMessageDialog(channel, qv::ChannelKey(channel));
    // Ignored rather than replacing a line: the count stays at 15 and the height at 64 + 240 =
    // 304.
    popup.MakPopupMessageDialog(2, "VOLT"); // no sixteenth line
    EXPECT_EQ(popup.m_nLineCount, 15);
    CRect client;
    popup.GetClientRect(client);
    EXPECT_EQ(client.Height(), 64 + 16 * 15);

    popup.ClosePopupMsgbox();
    EXPECT_EQ(popup.GetSafeHwnd(), 0u);
    // Without a window the call changes nothing and reports the flag as it stands.
    EXPECT_EQ(popup.ChkShowWindow(SW_SHOW), popup.m_bShown); // harmless on the closed object
    popup.MakPopupMessageDialog(2, "VOLT");
    // Closing does not reset the count, so a closed popup still reports its fifteen lines.
    EXPECT_EQ(popup.m_nLineCount, 15);
}
