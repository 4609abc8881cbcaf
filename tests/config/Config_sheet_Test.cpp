// The sheet's OK, Cancel, close box, Return and Escape, the save question and the watchdog
// timeout that keeps the sheet open.
#include "ConfigFixture.h"

#include "config/CQV_PropertyPageVolt.h"
#include "config/CQV_PropertyPageWDT.h"
#include "config/ConfigIds.h"
#include "platform/window/MessagePump.h"
#include "platform/window/ModalScript.h"

using namespace qv::test;

namespace {

// The watchdog counter the board was last programmed with, and how often.
struct Counter {
    // Both members are copied from the board's snapshot; a snapshot that cannot be had gives -1 in
    // each.
    int period;
    long long reloads;
};

} // namespace

class SheetTest : public ConfigTest {
protected:
    // Made at first use, after the test's settings: constructing the pages reads them.
    TestSheet& Sheet() {
        // Later calls return the same object, so a setting stored after the first call comes too
        // late for the pages' constructors.
        if (!m_pSheet)
            m_pSheet = std::make_unique<TestSheet>();
        return *m_pSheet;
    }
    // The -1 pair keeps a failed snapshot apart from a counter that was never programmed, whose
    // reloads are 0.
    Counter WatchdogCounter() {
        const auto s = m_board->Snapshot();
        return s ? Counter{s->watchdog.periodS, s->watchdog.reloads} : Counter{-1, -1};
    }
    // A member of the derived class, so it is destroyed before the members of ConfigTest.
    std::unique_ptr<TestSheet> m_pSheet;
};

TEST_F(SheetTest, ReturnInAnEditSavesAndClosesEscapeDoesNothing) {
    // Stored before the first Sheet() call, because the pages take their values when they are
    // constructed.
    SetSetting("WDT", "Timeout", "30");
    bool openAfterEscape = false;
    CQV_PropertySheet* sheet = &Sheet();
    const int result = RunSheet(Sheet(), [&] {
        auto& volt = Show(*sheet, sheet->m_pPageVolt);
        Click(volt, kVoltIds.enable); // "Flag" 1 -> 0
        // The key is pressed with the focus on a control of the page, not on one of the sheet's
        // own buttons.
        volt.GetDlgItem(static_cast<int>(kVoltIds.enable))->SetFocus();
        qv::window::PressKey(*sheet, VK_ESCAPE);
        openAfterEscape = sheet->IsModalRunning();
        // The click changed only the page; the stored "1" must stay until a save.
        EXPECT_EQ(GetSetting("VOLT", "Flag"), "1");
        // The flag goes 0 -> 1 -> 0 here, so it still differs from the stored "1" and Return has a
        // change to write.
        Click(volt, kVoltIds.enable);
        Click(volt, kVoltIds.enable); // off again, by two clicks
        volt.GetDlgItem(static_cast<int>(kVoltIds.edit))->SetFocus();
        qv::window::PressKey(*sheet, VK_RETURN);
    });
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(GetSetting("VOLT", "Flag"), "0");
    EXPECT_EQ(WatchdogCounter().period, 30); // every save programs the counter
}

TEST_F(SheetTest, TimeoutOutOfRangeKeepsTheSheetOpenWithMessageFive) {
    SetSetting("WDT", "Timeout", "30");
    std::shared_ptr<BoxSeen> seen;
    std::string boxAfter;
    bool focusInBox = false, openAfterFirstOk = false;
    Counter afterFirstOk{};
    CQV_PropertySheet* sheet = &Sheet();
    const int result = RunSheet(Sheet(), [&] {
        auto& wdt = *sheet->m_pPageWdt;
        Click(wdt, IDC_WDT_BUZZER);
        // 300 lies above the range of 5 to 255, so the page is expected to put the upper end, 255,
        // into the box.
        wdt.SetDlgItemText(static_cast<int>(IDC_WDT_TIMEOUT), "300");
        // The focus starts on OK, so finding it in the timeout box later shows that the refused
        // save moved it there.
        sheet->m_btnOk.SetFocus();
        // The answer is queued before the click, because the message box opens and is answered
        // while the click is being handled.
        seen = AnswerNextBox(5500);
        Click(*sheet, IDC_SHEET_OK);
        boxAfter = Text(wdt, IDC_WDT_TIMEOUT);
        // Gives a focus change that arrives as a posted message time to be handled before the
        // focus is read.
        qv::window::PumpMessagesFor(50);
        focusInBox = CWnd::GetFocus() == wdt.GetDlgItem(static_cast<int>(IDC_WDT_TIMEOUT));
        openAfterFirstOk = sheet->IsModalRunning();
        afterFirstOk = WatchdogCounter();
        EXPECT_EQ(GetSetting("WDT", "Buzzer"), "0");
        // The box holds the corrected 255 by now, so the same button saves and closes.
        Click(*sheet, IDC_SHEET_OK);
    });
    // An ASSERT, since the lines below dereference the pointer.
    ASSERT_TRUE(seen && seen->shown);
    EXPECT_EQ(seen->title, "Error Message");
    EXPECT_EQ(seen->line1, "Please entry an integer between 5 and 255");
    EXPECT_EQ(seen->line2, " ");
    EXPECT_EQ(seen->defaultButton, 0);
    EXPECT_EQ(boxAfter, "255");
    EXPECT_TRUE(focusInBox);
    EXPECT_TRUE(openAfterFirstOk);
    EXPECT_EQ(afterFirstOk.reloads, 0); // nothing saved, the counter not programmed
    EXPECT_EQ(result, IDOK);
    // The buzzer click made before the refused OK is still in the page and goes out with the
    // second one.
    EXPECT_EQ(GetSetting("WDT", "Buzzer"), "1");
    EXPECT_EQ(GetSetting("WDT", "Timeout"), "255");
    EXPECT_EQ(WatchdogCounter().period, 255);
}

TEST_F(SheetTest, CancelWithoutAChangeClosesWithoutAQuestion) {
    CQV_PropertySheet* sheet = &Sheet();
    const int result = RunSheet(Sheet(), [&] {
        // The voltage page is not the first tab, so it is brought up before its boxes are clicked.
        Show(*sheet, sheet->m_pPageVolt);
        Click(*sheet->m_pPageVolt, kVoltIds.buzzer);
        Click(*sheet->m_pPageVolt, kVoltIds.buzzer); // toggled twice: as stored again
        Click(*sheet, IDC_SHEET_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(qv::window::PendingModalScripts(), 0);
    EXPECT_EQ(WatchdogCounter().reloads, 0);
}

// Cancel or the close box after a change: the question, and what each answer does.
struct AnswerCase {
    // Also the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    bool closeBox;
    // In the question, 5500 answers Yes, 5501 No and 5502 Cancel.
    int button; // 0: Escape
    bool open;  // the sheet stays
    bool saved;
};
// The case's name as its test's name, instead of its bytes (pointers among them, new every build).
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class SheetAnswerTest : public SheetTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SheetAnswerTest, TheQuestionDecides) {
    const AnswerCase& c = GetParam();
    std::shared_ptr<BoxSeen> seen;
    bool openAfter = false;
    CQV_PropertySheet* sheet = &Sheet();
    RunSheet(Sheet(), [&] {
        // Changes the buzzer from the stored "0" to 1; without a change the sheet would close and
        // ask nothing.
        Click(*sheet->m_pPageWdt, IDC_WDT_BUZZER);
        // Queued before the sheet is told to close, since the question comes up inside that call.
        seen = AnswerNextBox(c.button);
        if (c.closeBox)
            qv::window::PressCloseBox(*sheet);
        else
            Click(*sheet, IDC_SHEET_CANCEL);
        // Read while the steps still run: after RunSheet returns, the modal run is over in every
        // case.
        openAfter = sheet->IsModalRunning();
    });
    ASSERT_TRUE(seen && seen->shown);
    EXPECT_EQ(seen->title, "Confirmation Message");
    EXPECT_EQ(seen->line1, "Save changes to the registry?");
    EXPECT_EQ(seen->defaultButton, 5500);
    EXPECT_EQ(openAfter, c.open);
    EXPECT_EQ(GetSetting("WDT", "Buzzer"), c.saved ? "1" : "0");
    // The counter goes with the registry: it is programmed when the answer saves and left alone
    // otherwise.
    EXPECT_EQ(WatchdogCounter().reloads > 0, c.saved);
}

// Cancel and the close box share the outcomes for Yes, No and Cancel; Escape in the question is
// tried through the Cancel button and counts as Cancel.
INSTANTIATE_TEST_SUITE_P(Answers, SheetAnswerTest,
                         ::testing::Values(AnswerCase{"Yes", false, 5500, false, true},
                                           AnswerCase{"No", false, 5501, false, false},
                                           AnswerCase{"Cancel", false, 5502, true, false},
                                           AnswerCase{"Escape", false, 0, true, false},
                                           AnswerCase{"CloseBoxYes", true, 5500, false, true},
                                           AnswerCase{"CloseBoxNo", true, 5501, false, false},
                                           AnswerCase{"CloseBoxCancel", true, 5502, true, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SheetTest, PagesNeverShownAreSavedAsRead) {
    SetSetting("TEMP", "Flag", "yes");
    // Unlike the flag above, a text has no normal form to be brought into, so it must come back
    // unchanged.
    SetSetting("LIGHT", "Popedit", "Backlight broken");
    // No page but the one shown at the start is opened, so the values written for the others can
    // only be those loaded by the constructors.
    const int result = RunSheet(Sheet(), [&] { Click(Sheet(), IDC_SHEET_OK); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(GetSetting("TEMP", "Flag"), "0"); // read as off, written normalised
    EXPECT_EQ(GetSetting("LIGHT", "Popedit"), "Backlight broken");
}
