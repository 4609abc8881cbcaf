// Window and client rectangles in pixels: dialog units, frames, moving, resizing, centring.
#include "WindowTestDialogs.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {
// Each test gets a freshly created modeless dialog. The fatal assertion in SetUp keeps the test
// body from running when creation fails, so the bodies use dlg without checking its handle.
struct GeometryTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(dlg.Create(IDD_TEST)); }
    CTestDialog dlg;
};
} // namespace

TEST_F(GeometryTest, ClientAreaAndControlsFollowTheTemplatesDialogUnits) {
    CRect client;
    dlg.GetClientRect(client);
    EXPECT_EQ(client, CRect(0, 0, 300, 211)); // 200 x 130 units of Sans 8
    CRect ok;
    dlg.GetDlgItem(IDOK)->GetWindowRect(ok);
    dlg.ScreenToClient(ok);
    EXPECT_EQ(ok, CRect(30, 179, 105, 202));
    CRect window;
    dlg.GetWindowRect(window); // no owner: template x, y on the screen
    EXPECT_EQ(window.TopLeft(), CPoint(15, 33));
}

TEST_F(GeometryTest, WindowRectangleIncludesTheFrameAndMoveWindowSetsIt) {
    dlg.MoveWindow(50, 60, 400, 250);
    CRect window, client;
    dlg.GetWindowRect(window);
    dlg.GetClientRect(client);
    // MoveWindow takes a width and a height while CRect takes right and bottom: 50 + 400 = 450 and
    // 60 + 250 = 310.
    EXPECT_EQ(window, CRect(50, 60, 450, 310));
    EXPECT_LE(client.Width(), 400);
    EXPECT_LE(client.Height(), 250);
    CPoint origin(0, 0);
    dlg.ClientToScreen(&origin);
    EXPECT_TRUE(window.PtInRect(origin));
    // Client point (0, 0) on the screen less the window's left edge is the left border, so twice
    // that is the whole difference only if both side borders are equally wide.
    EXPECT_EQ(window.Width() - client.Width(), 2 * (origin.x - window.left)); // the frame is even
    CRect screen(origin, CSize(10, 10));
    dlg.ScreenToClient(screen);
    EXPECT_EQ(screen, CRect(0, 0, 10, 10));
}

TEST_F(GeometryTest, SetWindowPosWithoutMoveKeepsTheTopLeftAndSendsSize) {
    CRect before;
    dlg.GetWindowRect(before);
    CRect client;
    dlg.GetClientRect(client);
    // SetWindowPos takes the outer size, so the frame is measured first and added to the client
    // size wanted.
    const int frameWidth = before.Width() - client.Width();
    const int frameHeight = before.Height() - client.Height();
    // The popup's way: client area 256 x 64, window shown, corner kept.
    dlg.SetWindowPos(&CWnd::wndTop, 0, 0, 256 + frameWidth, 64 + frameHeight, SWP_NOMOVE | SWP_SHOWWINDOW);
    CRect after;
    dlg.GetWindowRect(after);
    dlg.GetClientRect(client);
    EXPECT_EQ(after.TopLeft(), before.TopLeft());
    EXPECT_EQ(client, CRect(0, 0, 256, 64));
    EXPECT_TRUE(dlg.IsWindowVisible());
    // The count covers the whole log: creation must have logged no size message, and showing and
    // resizing in one call must give just one. The assertion is fatal because the next line reads
    // the last entry.
    ASSERT_EQ(dlg.Count(WM_SIZE), 1);
    EXPECT_EQ(dlg.m_log.back().lParam, MAKELPARAM(256, 64));
    // A control moves within the client area.
    CWnd* label = dlg.GetDlgItem(IDC_TEST_STATIC);
    label->MoveWindow(40, 8, 200, 16);
    CRect rc;
    label->GetWindowRect(rc);
    dlg.ScreenToClient(rc);
    EXPECT_EQ(rc, CRect(40, 8, 240, 24));
}

TEST_F(GeometryTest, CenterWindowCentresOnTheWorkArea) {
    dlg.CenterWindow();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    CRect window;
    dlg.GetWindowRect(window);
    // One pixel of tolerance covers rounding: QRect's right edge is inclusive, so a width of 1920
    // from 0 has its centre at 959, while CRect's exclusive edges give 960.
    EXPECT_NEAR(window.CenterPoint().x, work.center().x(), 1);
    EXPECT_NEAR(window.CenterPoint().y, work.center().y(), 1);
}
