// Pure rules of the window layer: rounding, dialog units, key codes, the command-line text.
#include "platform/window/Afx.h"
#include "platform/window/KeyRouting.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include <vector>

using namespace qv::window;

// 63 * 6 / 4 is 94.5 and gives 95, and -94.5 gives -95, so halves move away from zero on both
// sides. 37 * 13 / 8 is 60.125 and drops to 60. A divisor of zero returns -1 instead of trapping.
TEST(WindowUnits, MulDivRoundsHalfAwayFromZero) {
    struct Case {
        int a, b, c, expected;
    } cases[] = {{63, 6, 4, 95},   {113, 6, 4, 170}, {37, 13, 8, 60}, {14, 13, 8, 23},
                 {-63, 6, 4, -95}, {63, -6, 4, -95}, {7, 6, 4, 11},   {5, 1, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

// Horizontal units scale by 6 / 4 and vertical ones by 13 / 8. In the first case x 63 becomes 95
// and the width 50 becomes 75, so the right edge is 170; y 37 becomes 60 and the height 14 becomes
// 23, so the bottom is 83.
TEST(WindowUnits, DialogUnitsScaleByTheFontsBaseUnits) {
    struct Case {
        DialogFont font;
        int x, y, cx, cy;
        RECT expected;
    } cases[] = {
        {{"MS Sans Serif", 8}, 63, 37, 50, 14, {95, 60, 170, 83}},   // the message box's first placeholder
        {{"MS Sans Serif", 8}, 120, 37, 50, 14, {180, 60, 255, 83}}, // ... and its second: gap 10 px
        {{"MS Sans Serif", 8}, 0, 0, 234, 58, {0, 0, 351, 94}},
        {{"MS Sans Serif", 9}, 0, 0, 275, 259, {0, 0, 413, 421}}, // 9 points uses the 8-point face
    };
    for (const Case& c : cases) {
        const RECT r = DialogUnitsToPixels(c.font, c.x, c.y, c.cx, c.cy);
        // Both sides are wrapped in CRect for the comparison, since a plain RECT has no equality
        // operator.
        EXPECT_EQ(CRect(r), CRect(c.expected)) << c.font.pointSize << ": " << c.x << "," << c.y;
    }
    EXPECT_EQ(DialogBaseUnits({"MS Sans Serif", 8}).cx, 6);
    EXPECT_EQ(DialogBaseUnits({"MS Sans Serif", 8}).cy, 13);
}

// Return and the keypad's Enter share one code, letters and digits map to their ASCII characters,
// and a key without a counterpart yields 0.
TEST(WindowUnits, QtKeysMapToVirtualKeys) {
    struct Case {
        int qt;
        UINT vk;
    } cases[] = {{Qt::Key_Escape, VK_ESCAPE},
                 {Qt::Key_Return, VK_RETURN},
                 {Qt::Key_Enter, VK_RETURN},
                 {Qt::Key_Tab, VK_TAB},
                 {Qt::Key_A, 'A'},
                 {Qt::Key_7, '7'},
                 {Qt::Key_F1, VK_F1},
                 {Qt::Key_F12, VK_F12},
                 {Qt::Key_Down, VK_DOWN},
                 {Qt::Key_unknown, 0},
                 {Qt::Key_VolumeUp, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromQt(c.qt), c.vk) << c.qt;
}

// The program name is left out and nothing is quoted, so one argument "a b" reads the same as two.
// An empty argument still brings its separator: "" and "x" join to " x".
TEST(WindowUnits, CommandLineIsTheArgumentsJoinedBySingleBlanks) {
    struct Case {
        std::vector<const char*> args;
        const char* expected;
    } cases[] = {{{"qvwatch"}, ""},
                 {{"qvwatch", "supervisorkey"}, "supervisorkey"},
                 {{"qvwatch", "supervisorkey", "x"}, "supervisorkey x"},
                 {{"qvwatch", "a b"}, "a b"},
                 {{"qvwatch", "", "x"}, " x"}};
    for (const Case& c : cases) {
        CWinApp app;
        std::vector<char*> argv;
        // The cast only fits the literals to the char** form that main receives.
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_STREQ(app.m_lpCmdLine, c.expected);
    }
}
