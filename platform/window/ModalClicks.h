#pragma once
// A mouse click that moves the focus from a control whose focus-loss handler shows a modal box
// (a range message) does nothing more once the box is gone: the box took that click, as on the
// original platform, so it neither toggles nor presses the control it was aimed at.
namespace qv::window {

// Each modal dialog and message box counts, also one answered at once without a window
// (QV_MSGBOX_ANSWER), so headless runs meet the same clicks as an operator.
void NoteModalShown();

// Internal: installs the application-wide filter (once; EnsureWindowLayer calls it).
void InstallModalClickGuard();

} // namespace qv::window
