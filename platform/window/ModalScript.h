#pragma once
// Test seam for modal dialogs: a test queues an action for the next modal dialog; it runs inside
// that dialog's nested loop once the dialog is shown and active, and usually ends it through the
// real paths (a button's click, a key through PreTranslateMessage, the close box):
//
//     qv::window::ScriptNextModal([](CDialog& box) {
//         CString line;
//         box.GetDlgItemText(5001, line);           // read what the box shows
//         qv::window::PressKey(box, VK_ESCAPE);     // or PressButton(box, 5501), PressCloseBox(box)
//     });
//     int result = msgbox.DoModal();
//
// Each DoModal takes the oldest queued action. A scripted dialog still open 10 s after its
// action returned is ended with -1 and reported on standard error, so a broken test fails
// instead of hanging.
#include "platform/WinUser.h"

#include <functional>

class CDialog;
class CWnd;

namespace qv::window {

using ModalAction = std::function<void(CDialog& dialog)>;

void ScriptNextModal(ModalAction action);
void ClearModalScripts();
int PendingModalScripts();

// Clicks the control with that id, as the mouse would (nothing when it is disabled or hidden).
void PressButton(CWnd& dialog, int id);
// Presses and releases a key (Escape, Enter, Tab, space, arrows, Page Up/Down, A-Z, 0-9) on the
// window's focused control, through the application's key path, with the modifiers held.
enum HeldKeys : UINT { kNoKeysHeld = 0, kShiftHeld = 1, kCtrlHeld = 2 };
void PressKey(CWnd& window, UINT vk, UINT held = kNoKeysHeld);
// Clicks the window's close box.
void PressCloseBox(CWnd& window);

// Internal: DoModal hands each shown modal dialog to the queue.
void StartModalScript(CDialog& dialog);

} // namespace qv::window
