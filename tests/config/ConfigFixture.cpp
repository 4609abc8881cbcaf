/*
 * Prepares the store and a simulated board for the settings tests and lets them drive modal
 * windows. Settings go through the registry layer, so a test can change the store before a page
 * reads it and look at it after the page has saved. Window scripts are queued before their window
 * opens: RunSheet queues the steps and then blocks in DoModal, and the steps may call
 * AnswerNextBox before a click that opens a box. The sheet's pages read their settings when
 * constructed, so the store must be ready by then.
 */
#include "ConfigFixture.h"

#include "platform/Registry.h"
#include "platform/window/ModalScript.h"
#include "settings/CQV_Registry.h"

#include <cstring>

namespace qv::test {

void SetSetting(const char* key, const char* name, const char* text) {
    CQV_Registry reg(key);
    reg.m_strValueName = name;
    std::snprintf(reg.m_szRegBuff, sizeof reg.m_szRegBuff, "%s", text);
    ASSERT_EQ(reg.Write(), ERROR_SUCCESS) << key << "\\" << name;
}

void DeleteSetting(const char* key, const char* name) {
    HKEY hKey = 0;
    const std::string path = std::string("SOFTWARE\\QV3820\\") + key;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &hKey), ERROR_SUCCESS);
    RegDeleteValue(hKey, name);
    RegCloseKey(hKey);
}

std::optional<std::string> GetSetting(const char* key, const char* name) {
    CQV_Registry reg(key);
    reg.m_strValueName = name;
    if (reg.Read() != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(reg.m_szRegBuff);
}

// The result is shared with the script because the box opens after this returns; shown stays false
// and defaultButton -1 when no box opens.
std::shared_ptr<BoxSeen> AnswerNextBox(int buttonId) {
    auto seen = std::make_shared<BoxSeen>();
    qv::window::ScriptNextModal([seen, buttonId](CDialog& box) {
        seen->shown = true;
        CString text;
        box.GetWindowText(text);
        seen->title = text.str();
        box.GetDlgItemText(5001, text);
        seen->line1 = text.str();
        box.GetDlgItemText(5002, text);
        seen->line2 = text.str();
        seen->defaultButton = 0;
        for (int id = 5500; id < 5504; ++id)
            if (auto* b = dynamic_cast<CButton*>(box.GetDlgItem(id));
                b && b->GetButtonStyle() == BS_DEFPUSHBUTTON)
                seen->defaultButton = id;
        if (buttonId == 0)
            qv::window::PressKey(box, VK_ESCAPE);
        else
            qv::window::PressButton(box, buttonId);
    });
    return seen;
}

int TestSheet::GetDrvHandle() {
    ++m_nOpenAttempts;
    return m_bDriverAbsent ? 2 : CQV_PropertySheet::GetDrvHandle();
}

// A board that fails to open ends the set-up at the assertion, and gtest then skips the test's
// body.
void ConfigTest::SetUp() {
    m_board = std::make_unique<qv::sim::Board>();
    ASSERT_TRUE(m_board->IsOpen()) << m_board->Error();
    CQV_Registry().CreateDefaultReg();
}

int ConfigTest::RunSheet(CQV_PropertySheet& sheet, const std::function<void()>& steps) {
    qv::window::ScriptNextModal([&sheet, steps](CDialog&) {
        steps();
        // The steps may have closed the sheet by OK or Cancel, and then that result stands.
        if (sheet.IsModalRunning())
            sheet.EndDialog(-2);
    });
    return sheet.DoModal();
}

bool ConfigTest::Enabled(CWnd& page, UINT id) {
    CWnd* c = page.GetDlgItem(static_cast<int>(id));
    EXPECT_NE(c, nullptr) << id;
    return c && c->IsWindowEnabled();
}

bool ConfigTest::Visible(CWnd& page, UINT id) {
    CWnd* c = page.GetDlgItem(static_cast<int>(id));
    EXPECT_NE(c, nullptr) << id;
    return c && (c->GetStyle() & WS_VISIBLE);
}

bool ConfigTest::Checked(CWnd& page, UINT id) {
    return page.IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED;
}

std::string ConfigTest::Text(CWnd& page, UINT id) {
    CString text;
    page.GetDlgItemText(static_cast<int>(id), text);
    return text.str();
}

void ConfigTest::Click(CWnd& page, UINT id) {
    qv::window::PressButton(page, static_cast<int>(id));
}

} // namespace qv::test
