#pragma once
// Internal: the Qt widget behind each kind of control, and the notifications it sends to its
// dialog as WM_COMMAND (clicked, change, set-focus, kill-focus).
#include "platform/window/DialogTemplate.h"
#include "platform/window/WindowTable.h"

#include <QString>

namespace qv::window {

// The usual style bits of a kind in a template, as the resource compiler gave them.
DWORD KindStyle(ControlKind kind);

// Sends WM_COMMAND with the notification code from the control behind widget to its dialog,
// unless either is on its way out.
void NotifyParent(QWidget* widget, WORD code);
// Sends WM_NOTIFY with an NMHDR of the code to the control's dialog; its answer, 0 when none.
LRESULT NotifyParentOf(QWidget* widget, UINT code);

// Creates a control in the dialog `parent` with the full style, at pixels (client coordinates).
// object answers its messages; null gives it a wrapper of the kind's class. Returns 0 on failure.
HWND CreateControl(HWND parent, ControlKind kind, UINT id, DWORD style, const char* text, const RECT& pixels,
                   CWnd* object);

// What the control shows, or is to show when an open display batch holds it back.
QString ControlText(const WindowRecord& r);
void SetControlText(WindowRecord& r, const QString& text);
// The control's own enabled flag (its parents not counted), likewise.
bool ControlEnabled(const WindowRecord& r);
void SetControlEnabled(WindowRecord& r, bool enabled);
// True when an open display batch covers the control; it is then listed to be applied at its end.
bool HoldForBatch(WindowRecord& r);
// BM_SETSTYLE: the button's style bits; a push button's default look follows BS_DEFPUSHBUTTON.
void SetButtonStyleBits(WindowRecord& r, UINT style, bool redraw);
// Shows the icon in an icon static, or nothing for 0.
void SetStaticIcon(WindowRecord& r, HICON icon);
// An edit box's typing limit (0: none); text set by the program is never cut to it.
void SetEditLimit(WindowRecord& r, int nChars);
int EditLimit(const WindowRecord& r);

} // namespace qv::window
