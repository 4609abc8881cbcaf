#pragma once
// Internal: the Qt widget behind each kind of control, and the notifications it sends to its
// dialog as WM_COMMAND (clicked, change, set-focus, kill-focus).
#include "platform/window/DialogTemplate.h"
#include "platform/window/WindowTable.h"

#include <QString>

namespace qv::window {

// The usual style bits of a kind in a template, as the resource compiler gave them.
DWORD KindStyle(ControlKind kind);

// Creates a control in the dialog `parent` with the full style, at pixels (client coordinates).
// object answers its messages; null gives it a wrapper of the kind's class. Returns 0 on failure.
HWND CreateControl(HWND parent, ControlKind kind, UINT id, DWORD style, const char* text, const RECT& pixels,
                   CWnd* object);

QString ControlText(const WindowRecord& r);
void SetControlText(WindowRecord& r, const QString& text);
// BM_SETSTYLE: the button's style bits; a push button's default look follows BS_DEFPUSHBUTTON.
void SetButtonStyleBits(WindowRecord& r, UINT style, bool redraw);
// Shows the icon in an icon static, or nothing for 0.
void SetStaticIcon(WindowRecord& r, HICON icon);

} // namespace qv::window
