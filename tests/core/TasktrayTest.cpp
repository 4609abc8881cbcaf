// The tray icon holder and the check-button toggle.
#include "core/CQV_CheckBtn.h"
#include "core/CQV_Tasktray.h"
#include "core/IconResources.h"
#include "platform/window/Afx.h"
#include "platform/window/FakeTray.h"
#include "platform/window/MessagePump.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

using namespace qv::window;

namespace {

constexpr UINT WM_TRAY_NOTIFY = WM_USER + 1; // 1025, the monitor's callback
constexpr UINT IDD_TRAY_OWNER = 9102;
// Has to stand above its registration, because objects in one source file are initialised in order
// of definition.
const DialogTemplate kOwner{
    .id = IDD_TRAY_OWNER, .caption = "Owner", .style = WS_POPUP | WS_CAPTION, .cx = 40, .cy = 20};
// Registers the template before the tests run, so that Create can find it by its id.
const DialogTemplateRegistration kOwnerRegistered(kOwner);

// As the monitor's window: a dialog that is its own tray icon.
class CTrayOwner : public CDialog, public CQV_Tasktray {
public:
    CTrayOwner() : CDialog(IDD_TRAY_OWNER) {}
    int m_nDoubleClicks = 0;
    int m_nOtherMouse = 0;

protected:
    // The map is built once, on the first call, and chains to CDialog's map so that other messages
    // still get their normal handling.
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map{CDialog::GetMessageMap(),
                                    {OnMessage<&CTrayOwner::OnTrayNotify>(WM_TRAY_NOTIFY)}};
        return &map;
    }
    // The callback's lParam carries the mouse message. Only a double click counts as one; anything
    // else goes to the other counter, which lets a test prove that nothing else arrived.
    LRESULT OnTrayNotify(WPARAM, LPARAM lParam) {
        (lParam == WM_LBUTTONDBLCLK ? m_nDoubleClicks : m_nOtherMouse)++;
        return 0;
    }
};

// Inserts with icon id 0 for each owner, so the owner window alone tells two icons apart. The
// three flags together are 7, the value that the tests compare with.
int Insert(CQV_Tasktray& t, HWND owner, const char* tip, HICON icon = IDI_TRAY_NORMAL) {
    return t.TasktrayInsert(88, owner, 0, NIF_MESSAGE | NIF_ICON | NIF_TIP, WM_TRAY_NOTIFY, icon, tip);
}

} // namespace

// Handles take four bytes here, so the fields lie four apart up to szTip at 24. That leaves 88 -
// 24 = 64 bytes for the tip: 63 characters and the closing zero.
TEST(Tasktray, RecordHasTheShellsLayout) {
    EXPECT_EQ(sizeof(NOTIFYICONDATA), 88u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, hWnd), 4u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, uID), 8u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, uFlags), 12u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, uCallbackMessage), 16u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, hIcon), 20u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, szTip), 24u);
    // A new holder has an all-zero record; size and owner are filled in by the insert.
    CQV_Tasktray fresh;
    EXPECT_EQ(fresh.m_NotifyIconData.cbSize, 0u);
    EXPECT_EQ(fresh.m_NotifyIconData.hWnd, 0u);
}

TEST(Tasktray, InsertCopiesTheValuesAndAsksTheShell) {
    FakeTray tray;
    CQV_Tasktray t;
    EXPECT_NE(Insert(t, 0x100, "Orvane User"), 0);
    const NOTIFYICONDATA& d = t.m_NotifyIconData;
    EXPECT_EQ(d.cbSize, 88u);
    EXPECT_EQ(d.hWnd, 0x100u);
    EXPECT_EQ(d.uFlags, 7u);
    EXPECT_EQ(d.uCallbackMessage, 1025u);
    EXPECT_EQ(d.hIcon, 133u);
    // Stops the test when the icon is missing, since the next lines dereference the result.
    ASSERT_NE(tray.Find(0x100, 0), nullptr);
    EXPECT_EQ(tray.Find(0x100, 0)->tip, "Orvane User");
    EXPECT_EQ(tray.Find(0x100, 0)->icon, 133u);
}

// Checks the cut both in the holder's own record and in what the tray received. The lengths 63 and
// 64 lie on either side of the limit.
TEST(Tasktray, TipOfMoreThan63CharactersIsCut) {
    struct Case {
        const char* name;
        std::string tip;
        std::string kept;
    } cases[] = {{"empty", "", ""},
                 {"63", std::string(63, 'a'), std::string(63, 'a')},
                 {"64", std::string(64, 'b'), std::string(63, 'b')},
                 {"200", std::string(200, 'c'), std::string(63, 'c')}};
    for (const Case& c : cases) {
        FakeTray tray;
        CQV_Tasktray t;
        EXPECT_NE(Insert(t, 0x100, c.tip.c_str()), 0) << c.name;
        EXPECT_EQ(std::string(t.m_NotifyIconData.szTip), c.kept) << c.name;
        EXPECT_EQ(tray.Find(0x100, 0)->tip, c.kept) << c.name;
    }
    FakeTray tray;
    CQV_Tasktray t;
    // A null tip is accepted and stored as empty text.
    EXPECT_NE(Insert(t, 0x100, nullptr), 0);
    EXPECT_STREQ(t.m_NotifyIconData.szTip, "");
}

TEST(Tasktray, ModifyFailsOnceTheIconIsLostAndInsertBringsItBack) {
    FakeTray tray;
    CQV_Tasktray t;
    ASSERT_NE(Insert(t, 0x100, "Orvane User"), 0);
    EXPECT_NE(t.TasktrayModify(88, 0x100, 0, 7, WM_TRAY_NOTIFY, IDI_TRAY_ERROR, "Orvane User"), 0);
    EXPECT_EQ(tray.Find(0x100, 0)->icon, 140u);
    tray.Clear(); // the desktop lost its icons
    // Modify does not add a missing icon, it returns 0. The caller has to insert again, which
    // leaves exactly one icon.
    EXPECT_EQ(t.TasktrayModify(88, 0x100, 0, 7, WM_TRAY_NOTIFY, IDI_TRAY_ERROR, "Orvane User"), 0);
    EXPECT_NE(Insert(t, 0x100, "Orvane User", IDI_TRAY_ERROR), 0);
    EXPECT_EQ(tray.Icons().size(), 1u);
}

TEST(Tasktray, DeleteBeforeInsertIsRefusedAndDestroyingRemovesTheIcon) {
    FakeTray tray;
    CQV_Tasktray other;
    ASSERT_NE(Insert(other, 0x200, "other"), 0);
    {
        // The inner scope ends the holder's life, and its destructor takes the icon away. The icon
        // of the other owner must stay, although both use id 0.
        CQV_Tasktray t;
        EXPECT_EQ(t.TasktrayDelete(), 0);
        ASSERT_NE(Insert(t, 0x100, "Orvane Administrator"), 0);
        EXPECT_EQ(tray.Icons().size(), 2u);
    }
    ASSERT_EQ(tray.Icons().size(), 1u);
    EXPECT_EQ(tray.Icons().front().owner, 0x200u);
}

// Insert passes the shell's refusal on as 0, so a caller can tell that no icon is there.
TEST(Tasktray, InsertFailsWhereTheDesktopHasNoNotificationArea) {
    FakeTray tray;
    tray.RefuseAdds(true);
    CQV_Tasktray t;
    EXPECT_EQ(Insert(t, 0x100, "Orvane User"), 0);
}

TEST(Tasktray, DoubleClickReachesTheOwnersCallbackHandler) {
    FakeTray tray;
    CTrayOwner owner;
    ASSERT_TRUE(owner.Create(IDD_TRAY_OWNER));
    // The same object is dialog and icon holder, so it passes its own window as the owner and
    // receives the callback there.
    ASSERT_NE(Insert(owner, owner.m_hWnd, "Orvane User"), 0);
    EXPECT_TRUE(tray.DoubleClick(owner.m_hWnd, 0));
    // The click arrives as a message, so the handler runs only while messages are pumped.
    EXPECT_TRUE(PumpMessagesUntil([&] { return owner.m_nDoubleClicks == 1; }, 2000));
    EXPECT_EQ(owner.m_nOtherMouse, 0);
}

TEST(Tasktray, OwnIconsAreInTheIconTable) {
    // LoadIcon gives the id back as the handle here, which is why other tests can compare icon
    // handles with plain numbers.
    for (UINT id : {IDR_MAINFRAME, IDI_TRAY_NORMAL, IDI_TRAY_ERROR})
        EXPECT_EQ(LoadIcon(nullptr, id), id);
}

// Only 0 becomes 1; every other value tested, 2 and -1 included, becomes 0.
TEST(CheckBtn, ChgParamTogglesZeroAndOne) {
    struct Case {
        int before, after;
    } cases[] = {{0, 1}, {1, 0}, {2, 0}, {-1, 0}};
    CQV_CheckBtn toggle;
    for (const Case& c : cases) {
        int value = c.before;
        toggle.ChgParam(&value);
        EXPECT_EQ(value, c.after) << c.before;
    }
    // A null pointer has to be ignored; the test passes if the call returns.
    toggle.ChgParam(nullptr);
}
