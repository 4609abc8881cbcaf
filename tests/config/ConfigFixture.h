#pragma once
// What the settings program's tests share: a fresh state folder with a simulated board and the
// default settings, settings read and written as qvreg would, the sheet run modally with the
// test's steps inside its loop, and the next message box seen and answered.
#include "config/CQV_PropertySheet.h"
#include "tests/support/TempStateDir.h"

#include "devices/sim/Board.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv::test {

void SetSetting(const char* key, const char* name, const char* text);
void DeleteSetting(const char* key, const char* name);
std::optional<std::string> GetSetting(const char* key, const char* name);

// The next modal message box: what it showed; answered by pressing a button (5500 + i), or by
// Escape for 0.
struct BoxSeen {
    bool shown = false;
    std::string title, line1, line2;
    std::string focusText;  // text of the control with the focus after the box (set by the caller)
    int defaultButton = -1; // id of the button in default style, 0 when none
};
std::shared_ptr<BoxSeen> AnswerNextBox(int buttonId);

// The sheet with a counter of its driver opens and an optional absent driver.
class TestSheet : public CQV_PropertySheet {
public:
    int m_nOpenAttempts = 0;
    bool m_bDriverAbsent = false;
    int GetDrvHandle() override;
};

class ConfigTest : public StateDirTest {
protected:
    void SetUp() override;
    // Runs the sheet modally; `steps` runs once it is shown. The sheet is ended with -2 when the
    // steps leave it open. Returns DoModal's result.
    int RunSheet(CQV_PropertySheet& sheet, const std::function<void()>& steps);
    // Shows the page (as a click on its tab) and returns it.
    template <class Page> Page& Show(CQV_PropertySheet& sheet, Page* page) {
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            if (sheet.GetPage(i) == page) {
                EXPECT_TRUE(sheet.SetActivePage(i));
            }
        }
        return *page;
    }
    static bool Enabled(CWnd& page, UINT id);
    static bool Visible(CWnd& page, UINT id);
    static bool Checked(CWnd& page, UINT id);
    static std::string Text(CWnd& page, UINT id);
    static void Click(CWnd& page, UINT id);

    std::unique_ptr<qv::sim::Board> m_board;
};

} // namespace qv::test
