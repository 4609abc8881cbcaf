#pragma once
// Internal: the top-level widget of a dialog and its construction from a template.
#include "platform/window/DialogTemplate.h"

#include <QWidget>

class CWnd;

namespace qv::window {

// The desktop window's handle: an owner that means "no owner".
inline constexpr HWND kDesktopWindow = 0x00010000;

// A dialog's top-level widget: turns the close box into WM_SYSCOMMAND SC_CLOSE, window-state
// changes into WM_SIZE and painting into WM_PAINT.
class DialogWidget : public QWidget {
public:
    DialogWidget(Qt::WindowFlags flags, QWidget* parent = nullptr) : QWidget(parent, flags) {}

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// Creates the hidden window of `object` with its controls, owned by `owner` (0 = none), placed as
// the template says. Returns its handle (also stored in object->m_hWnd), 0 on failure. A template
// with WS_CHILD (a property page) makes a child window of owner instead, at its template place.
HWND BuildDialog(const DialogTemplate& dialog, CWnd* object, HWND owner);

} // namespace qv::window
