#pragma once
// Internal: the handle table. Every window (dialog or control) has a 32-bit handle naming one
// record: its Qt widget, the object answering its messages, its place in the window tree and its
// timers. Handles are never reused within a process, so a stale handle is simply not a window.
// Records are created, changed and removed on the window thread; Exists() may be asked anywhere.
#include "platform/WinUser.h"
#include "platform/window/DialogTemplate.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class CWnd;

namespace qv::window {

struct WindowRecord {
    HWND hwnd = 0;
    CWnd* object = nullptr;          // permanent object answering the window's messages
    std::unique_ptr<CWnd> ownObject; // wrapper made for a template control
    QPointer<QWidget> widget;
    HWND parent = 0; // control: its dialog; top-level: its owner (0 = none)
    bool child = false;
    UINT id = 0;
    ControlKind kind = ControlKind::Window;
    DWORD style = 0;
    std::vector<HWND> children; // creation order, which is also the tab order (AddChild, RemoveChild)
    // Each id's first child in creation order: the poll finds its controls by id every second.
    std::unordered_map<UINT, HWND> childById;
    std::map<UINT_PTR, int> timers; // timer id -> Qt timer id on timerSink
    QPointer<QObject> timerSink;
    HFONT font = 0;    // font set by WM_SETFONT; 0 = inherited
    HFONT ownFont = 0; // a dialog's template font, deleted with the dialog
    HICON bigIcon = 0;
    HICON smallIcon = 0;
    HICON staticIcon = 0; // icon static: the icon shown
    bool destroying = false;
    // Set while a display batch holds them back (DisplayBatch.h): what the control is to show.
    std::optional<QString> heldText;
    std::optional<bool> heldEnabled;
};

// Adds a record and gives it a fresh handle, stored in the record and on the widget.
HWND AddWindow(std::unique_ptr<WindowRecord> record);
void RemoveWindow(HWND hwnd);
WindowRecord* FindWindow(HWND hwnd);
bool WindowExists(HWND hwnd); // any thread
QWidget* WidgetOf(HWND hwnd);
// The record of the widget or of its nearest registered ancestor.
WindowRecord* FindWindowOfWidget(const QWidget* widget);
// Top-level windows whose owner is hwnd, in the order they were made.
std::vector<HWND> OwnedWindows(HWND owner);
// Child control with that id, first in creation order.
WindowRecord* FindChild(HWND parent, UINT id);
// Puts the child last in its parent's children, or takes it out, keeping the index by id.
void AddChild(WindowRecord& parent, const WindowRecord& child);
void RemoveChild(WindowRecord& parent, const WindowRecord& child);

// True on the thread that owns the windows (the application's thread).
bool OnWindowThread();
// Once per process, on the window thread: application-wide key routing and no implicit quit.
void EnsureWindowLayer();

} // namespace qv::window
