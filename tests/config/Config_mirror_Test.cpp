// The mirror page: without the mirror driver it switches monitoring off at its first display;
// on NT 4.0 it offers the "Turn off Hard Disk" list from the subkeys of "MIRROR\Policies".
#include "ConfigFixture.h"

#include "config/CQV_PropertyPageMirror.h"
#include "config/ConfigIds.h"
#include "platform/window/CComboBox.h"
#include "platform/window/ModalScript.h"

#include <cstdlib>

using namespace qv::test;

class MirrorTest : public ConfigTest {
protected:
    // The version is set for the whole process, so one left behind would change what later tests
    // see. gtest runs TearDown even when an assertion has ended the test early.
    void TearDown() override { ::unsetenv("QV_OSVERSION"); }
    // Makes one subkey of the policy list, index 1 giving "MIRROR\Policies\01". A null item or
    // time is not written, which leaves a subkey with only the other value.
    void Policy(int index, const char* item, const char* time) {
        CString key;
        key.Format("MIRROR\\Policies\\%02d", index);
        if (item)
            SetSetting(key, "Item", item);
        if (time)
            SetSetting(key, "Time", time);
    }
    // The sheet reads the store when it is made here, so settings, version and driver state must
    // be set before the call. Clearing the scripts afterwards drops an answer that no box took,
    // which would otherwise meet a later box.
    void Run(const std::function<void(CQV_PropertySheet&, CQV_PropertyPageMirror&)>& steps) {
        CQV_PropertySheet sheet;
        RunSheet(sheet, [&] { steps(sheet, Show(sheet, sheet.m_pPageMirror)); });
        qv::window::ClearModalScripts();
    }
    static CComboBox& List(CQV_PropertyPageMirror& page) {
        return *static_cast<CComboBox*>(page.GetDlgItem(static_cast<int>(IDC_MIRROR_TURNOFF)));
    }
};

// Version and policy would both allow the list, so the missing driver alone accounts for its being
// hidden.
TEST_F(MirrorTest, WithoutTheDriverTheFirstDisplaySwitchesMonitoringOff) {
    ASSERT_TRUE(m_board->SetMirrorPresent(false));
    ::setenv("QV_OSVERSION", "2.4.0", 1);
    Policy(0, "Never", "0");
    SetSetting("MIRROR", "Flag", "1");
    std::shared_ptr<BoxSeen> question;
    Run([&](CQV_PropertySheet& sheet, CQV_PropertyPageMirror& page) {
        // Read while the sheet is still open: the page writes the "0" at display and does not wait
        // for OK.
        EXPECT_EQ(GetSetting("MIRROR", "Flag"), "0");
        for (UINT id : {kMirrorIds.enable, kMirrorIds.group, kMirrorIds.alarm, kMirrorIds.lamp,
                        kMirrorIds.buzzer, kMirrorIds.popup, kMirrorIds.edit})
            EXPECT_FALSE(Enabled(page, id)) << id;
        EXPECT_FALSE(Visible(page, IDC_MIRROR_TURNOFF));
        EXPECT_FALSE(Visible(page, IDC_MIRROR_TURNOFF_LABEL));
        // Queued before Cancel so that a question, if one came, would be answered and recorded
        // instead of blocking the modal loop.
        question = AnswerNextBox(5502);
        Click(sheet, IDC_SHEET_CANCEL);
        EXPECT_FALSE(sheet.IsModalRunning()); // the member and the store agree: no question
    });
    EXPECT_FALSE(question->shown);
}

TEST_F(MirrorTest, AfterNt4TheListIsHiddenAndTurnoffKept) {
    ::setenv("QV_OSVERSION", "2.5.0", 1);
    Policy(0, "Never", "0");
    // No policy has this time, so "1234" can survive OK only if the hidden list writes nothing
    // over it.
    SetSetting("MIRROR", "Turnoff", "1234");
    Run([&](CQV_PropertySheet& sheet, CQV_PropertyPageMirror& page) {
        EXPECT_FALSE(Visible(page, IDC_MIRROR_TURNOFF));
        EXPECT_FALSE(Visible(page, IDC_MIRROR_TURNOFF_LABEL));
        EXPECT_TRUE(Enabled(page, kMirrorIds.enable));
        Click(sheet, IDC_SHEET_OK);
    });
    EXPECT_EQ(GetSetting("MIRROR", "Turnoff"), "1234");
}

TEST_F(MirrorTest, OnNt4TheListOffersThePoliciesAndStoresTheChoice) {
    ::setenv("QV_OSVERSION", "2.4.0", 1);
    Policy(0, "A", "0");
    Policy(1, "B", "300");
    SetSetting("MIRROR", "Turnoff", "300");
    SetSetting("MIRROR", "Flag", "0");
    Run([&](CQV_PropertySheet& sheet, CQV_PropertyPageMirror& page) {
        ASSERT_TRUE(Visible(page, IDC_MIRROR_TURNOFF));
        CComboBox& list = List(page);
        ASSERT_EQ(list.GetCount(), 2);
        CString text;
        list.GetLBText(0, text);
        EXPECT_EQ(text, "A");
        // The stored "300" is the time of the second policy, so index 1 is selected.
        EXPECT_EQ(list.GetCurSel(), 1);
        // Enable off: the error actions are disabled, the list is not.
        EXPECT_FALSE(Enabled(page, kMirrorIds.alarm));
        EXPECT_TRUE(Enabled(page, IDC_MIRROR_TURNOFF));
        list.SetCurSel(0);
        // Setting the selection from code sends no notification, so the test sends the one a
        // user's choice would cause; entry 0 then stores its time, "0".
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MIRROR_TURNOFF, CBN_SELCHANGE), 0);
        Click(sheet, IDC_SHEET_OK);
    });
    EXPECT_EQ(GetSetting("MIRROR", "Turnoff"), "0");
}

// Subkeys the list cannot use: it is hidden, "Turnoff" kept.
struct PolicyCase {
    const char* name;
    bool secondHasTime;
    const char* stored;
    int entries; // shown; 0 = hidden
    int selected;
};
// The case's name as its test's name, instead of its bytes (pointers among them, new every build).
void PrintTo(const PolicyCase& c, std::ostream* os) {
    *os << c.name;
}

class MirrorPolicyTest : public MirrorTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(MirrorPolicyTest, ListShownOnlyWhenEveryEntryReads) {
    const PolicyCase& c = GetParam();
    ::setenv("QV_OSVERSION", "2.4.0", 1);
    Policy(0, "Never", "0");
    // The label has 26 characters. Without a time the subkey has only its Item, and that hides the
    // whole list even though the first policy is complete.
    Policy(1, "A label longer than twenty", c.secondHasTime ? "600" : nullptr);
    SetSetting("MIRROR", "Turnoff", c.stored);
    Run([&](CQV_PropertySheet& sheet, CQV_PropertyPageMirror& page) {
        EXPECT_EQ(Visible(page, IDC_MIRROR_TURNOFF), c.entries > 0);
        if (c.entries > 0) {
            EXPECT_EQ(List(page).GetCount(), c.entries);
            EXPECT_EQ(List(page).GetCurSel(), c.selected);
            CString label;
            List(page).GetLBText(1, label);
            EXPECT_EQ(label, "A label longer than"); // cut to the entry's 19 characters
        }
        Click(sheet, IDC_SHEET_OK);
    });
    // Holds in all three cases: "600" is the selected entry's time, "5" matches no entry and
    // stays, and "0" stays behind the hidden list.
    EXPECT_EQ(GetSetting("MIRROR", "Turnoff"), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Policies, MirrorPolicyTest,
                         ::testing::Values(PolicyCase{"Complete", true, "600", 2, 1},
                                           PolicyCase{"NoMatch", true, "5", 2, CB_ERR},
                                           PolicyCase{"SecondWithoutTime", false, "0", 0, 0}),
                         [](const auto& param) { return std::string(param.param.name); });
