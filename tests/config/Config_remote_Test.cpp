// The remote access page: the Interface list from the local host's addresses (a fake list), the
// enabling rule, the port's range check when the page is left, the address boxes.
#include "ConfigFixture.h"

#include "config/CQV_PropertyPageRemoteRas.h"
#include "config/ConfigIds.h"
#include "config/SettingsText.h"
#include "platform/Sockets.h"
#include "platform/window/CComboBox.h"
#include "platform/window/ModalScript.h"

#include <cstdlib>

using namespace qv::test;

namespace {

// Keeps the order of the list, so the comparison with a case's entries checks the order as well.
std::vector<std::string> Entries(CComboBox& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetLBText(i, text);
        entries.push_back(text.str());
    }
    return entries;
}

} // namespace

class RemoteTest : public ConfigTest {
protected:
    // The pages read the store while the sheet is made here, so settings and the fake host list
    // must be in place before the call; the sheet is gone when it returns.
    void Run(const std::function<void(CQV_PropertySheet&, CQV_PropertyPageRemoteRas&)>& steps) {
        CQV_PropertySheet sheet;
        RunSheet(sheet, [&] { steps(sheet, Show(sheet, sheet.m_pPageRemoteRas)); });
        qv::window::ClearModalScripts();
    }
};

struct InterfaceCase {
    const char* name;
    std::optional<std::vector<DWORD>> host; // nothing: the look-up fails
    const char* stored;
    std::vector<std::string> entries;
    const char* selected;
    // The member once the page is shown; OK then stores the same address.
    DWORD interfaceAfter;
    // IsAnyPageChanged before OK: 1 when showing the page has already moved the member away from
    // the stored address.
    int changed;
};
// The case's name as its test's name, instead of its bytes (pointers among them, new every build).
void PrintTo(const InterfaceCase& c, std::ostream* os) {
    *os << c.name;
}

class RemoteInterfaceTest : public RemoteTest, public ::testing::WithParamInterface<InterfaceCase> {};

TEST_P(RemoteInterfaceTest, ListFollowsTheHostsAddresses) {
    const InterfaceCase& c = GetParam();
    qv::ScopedHostAddresses host(c.host);
    SetSetting("NETRAS", "Interface", c.stored);
    std::vector<std::string> entries;
    std::string selected;
    // Start values that no case expects, so steps that never ran cannot pass.
    DWORD interfaceAfter = 1;
    int changed = -1;
    Run([&](CQV_PropertySheet& sheet, CQV_PropertyPageRemoteRas& page) {
        entries = Entries(page.m_comboInterface);
        CString text;
        page.m_comboInterface.GetLBText(page.m_comboInterface.GetCurSel(), text);
        selected = text.str();
        interfaceAfter = page.m_dwInterface;
        // Asked before OK, since the save makes the store agree with the member.
        changed = sheet.IsAnyPageChanged();
        Click(sheet, IDC_SHEET_OK);
    });
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(interfaceAfter, c.interfaceAfter);
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(GetSetting("NETRAS", "Interface"), qv::config::AddressText(c.interfaceAfter).str());
}

constexpr DWORD k192 = 0xC0A80005, k10 = 0x0A000007, kLoop = 0x7F000001;

INSTANTIATE_TEST_SUITE_P(
    Hosts, RemoteInterfaceTest,
    ::testing::Values(
        InterfaceCase{
            "OneAddressAuto", std::vector<DWORD>{k192}, "0.0.0.0", {"[Auto]", "192.168.0.5"}, "[Auto]", 0, 0},
        InterfaceCase{"OneAddressStored",
                      std::vector<DWORD>{k192},
                      "192.168.0.5",
                      {"[Auto]", "192.168.0.5"},
                      "192.168.0.5",
                      k192,
                      0},
        InterfaceCase{"TwoAddresses",
                      std::vector<DWORD>{k192, k10},
                      "0.0.0.0",
                      {"10.0.0.7", "192.168.0.5"},
                      "10.0.0.7",
                      k10,
                      1},
        InterfaceCase{"TwoAddressesStored",
                      std::vector<DWORD>{k192, k10},
                      "192.168.0.5",
                      {"10.0.0.7", "192.168.0.5"},
                      "192.168.0.5",
                      k192,
                      0},
        InterfaceCase{"LoopbackOnly", std::vector<DWORD>{kLoop}, "0.0.0.0", {"[Auto]"}, "[Auto]", 0, 0},
        // The machine's loopback is no part of its host entry, as on the original.
        InterfaceCase{"LoopbackLeftOut",
                      std::vector<DWORD>{kLoop, k192},
                      "0.0.0.0",
                      {"[Auto]", "192.168.0.5"},
                      "[Auto]",
                      0,
                      0},
        InterfaceCase{"LookupFails", std::nullopt, "10.0.0.7", {"[Auto]"}, "[Auto]", 0, 1},
        InterfaceCase{"StoredAddressGone",
                      std::vector<DWORD>{k192},
                      "10.0.0.7",
                      {"[Auto]", "192.168.0.5"},
                      "[Auto]",
                      0,
                      1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RemoteTest, ChoosingAnEntryOrTypingAName) {
    qv::ScopedHostAddresses host(std::vector<DWORD>{k192});
    DWORD chosen = 1;
    Run([&](CQV_PropertySheet& sheet, CQV_PropertyPageRemoteRas& page) {
        page.m_comboInterface.SetCurSel(1);
        // The page learns of a choice from this notification, which setting the selection from
        // code does not send. Entry 1 is the host's address, after "[Auto]".
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RAS_INTERFACE, CBN_SELCHANGE), 0);
        chosen = page.m_dwInterface;
        page.m_comboInterface.SetWindowText("myhost"); // typed: never read
        Click(sheet, IDC_SHEET_OK);
    });
    EXPECT_EQ(chosen, k192);
    EXPECT_EQ(GetSetting("NETRAS", "Interface"), "192.168.0.5");
}

TEST_F(RemoteTest, EnableAndFilterRule) {
    SetSetting("NETRAS", "Flag", "0");
    Run([&](CQV_PropertySheet&, CQV_PropertyPageRemoteRas& page) {
        const UINT service[] = {IDC_RAS_GROUP,     IDC_RAS_VOLT, IDC_RAS_ERR,
                                IDC_RAS_INTERFACE, IDC_RAS_PORT, IDC_RAS_FILTER};
        const UINT filter[] = {IDC_RAS_SERVER1, IDC_RAS_SERVER2};
        for (UINT id : service)
            EXPECT_FALSE(Enabled(page, id)) << id;
        EXPECT_TRUE(Enabled(page, IDC_RAS_ENABLE));
        // Enable brings back the service controls but not the two server boxes, which also need
        // the filter to be ticked.
        Click(page, IDC_RAS_ENABLE);
        for (UINT id : service)
            EXPECT_TRUE(Enabled(page, id)) << id;
        for (UINT id : filter)
            EXPECT_FALSE(Enabled(page, id)) << id;
        // The label is the window just before the edit box in the window order, and it must follow
        // the box's state.
        EXPECT_FALSE(
            page.GetDlgItem(IDC_RAS_SERVER1)->GetNextWindow(GW_HWNDPREV)->IsWindowEnabled()); // label
        Click(page, IDC_RAS_FILTER);
        for (UINT id : filter)
            EXPECT_TRUE(Enabled(page, id)) << id;
        EXPECT_TRUE(page.GetDlgItem(IDC_RAS_SERVER1)->GetNextWindow(GW_HWNDPREV)->IsWindowEnabled());
    });
}

TEST_F(RemoteTest, PortOutOfRangeKeepsThePageWithThePrompt) {
    ::setenv("QV_MSGBOX_ANSWER", "1", 1); // the platform's prompt answers at once
    SetSetting("NETRAS", "Flag", "1");
    int pageAfter70000 = -1, pageAfter9000 = -1;
    Run([&](CQV_PropertySheet& sheet, CQV_PropertyPageRemoteRas& page) {
        page.SetDlgItemText(IDC_RAS_PORT, "70000");
        // Leaving the page runs the port check: 70000 is above 65535, the highest port number, so
        // the switch is refused and the index stays 7, this page's own. 9000 passes and page 0
        // appears.
        sheet.SetActivePage(0);
        pageAfter70000 = sheet.GetActiveIndex();
        page.SetDlgItemText(IDC_RAS_PORT, "9000");
        sheet.SetActivePage(0);
        pageAfter9000 = sheet.GetActiveIndex();
    });
    ::unsetenv("QV_MSGBOX_ANSWER");
    EXPECT_EQ(pageAfter70000, 7);
    EXPECT_EQ(pageAfter9000, 0);
}

TEST_F(RemoteTest, PortAndAddressesAreSavedAsTyped) {
    Run([&](CQV_PropertySheet& sheet, CQV_PropertyPageRemoteRas& page) {
        EXPECT_EQ(Text(page, IDC_RAS_SERVER1), ""); // 0.0.0.0 shows nothing
        // 0 passes the port check and is saved as it stands.
        page.SetDlgItemText(IDC_RAS_PORT, "0");
        page.SetDlgItemText(IDC_RAS_SERVER2, "10.1.2.3");
        page.SetDlgItemText(IDC_RAS_SERVER1, "not an address");
        page.GetDlgItem(IDC_RAS_PORT)->SetFocus();
        // Return with the focus in an edit box acts as OK, so the typed texts are saved without a
        // click. The filter is not ticked, yet both addresses are stored.
        qv::window::PressKey(sheet, VK_RETURN);
    });
    EXPECT_EQ(GetSetting("NETRAS", "Port"), "0");
    EXPECT_EQ(GetSetting("NETRAS", "Server1"), "255.255.255.255");
    EXPECT_EQ(GetSetting("NETRAS", "Server2"), "10.1.2.3");
}
