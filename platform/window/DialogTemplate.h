#pragma once
// Dialog templates: the window and its controls as a data table in code, in dialog units, the
// way the original resource scripts held them. A template is registered under its id once per
// process (a static object in the file that holds it) and a dialog class names it by id:
//
//     const DialogControl kControls[] = {
//         {.id = 5001, .kind = ControlKind::Static, .x = 7, .y = 6, .cx = 220, .cy = 8, .style = SS_CENTER},
//         {.id = 1, .kind = ControlKind::PushButton, .x = 63, .y = 37, .cx = 50, .cy = 14, .text = "OK",
//          .style = BS_DEFPUSHBUTTON},
//     };
//     const DialogTemplate kTemplate{.id = 151, .caption = "Title",
//         .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
//         .cx = 234, .cy = 58, .font = {"MS Sans Serif", 8}, .controls = kControls};
//     const DialogTemplateRegistration kRegistered(kTemplate);
//
// A control's style bits are added to its kind's usual ones (every control is a visible child;
// push buttons, check boxes, edits and list views are tab stops; edits and list views have a
// border), as the resource compiler did. Without WS_VISIBLE in the dialog's style the window is
// created hidden. x and y place the window relative to its owner's client area (or the screen);
// DS_CENTER centres it on the screen instead.
#include "platform/WinUser.h"

#include <span>

// a * b / c rounded half away from zero, as the original; -1 when c is 0.
int MulDiv(int a, int b, int c);

namespace qv::window {

enum class ControlKind {
    Window, // the dialog itself; not used in control tables
    PushButton,
    CheckBox, // automatic check box
    Static,   // text, aligned by SS_LEFT, SS_CENTER or SS_RIGHT
    Icon,     // icon static showing the icon named by its text ("#32515") or set at run time
    Edit,     // single-line edit
    GroupBox,
    ListView, // report-style list view
    ComboBox, // CBS_DROPDOWN (edit field and list) or CBS_DROPDOWNLIST; CBS_SORT keeps the list sorted;
              // cy is the height with the list dropped, as in the original templates
    Spin,     // up-down control; UDS_AUTOBUDDY takes the control before it as its buddy
    Tab,      // tab control (the property sheet's)
};

struct DialogFont {
    const char* face;
    int pointSize;
};

struct DialogControl {
    UINT id = 0;
    ControlKind kind = ControlKind::Static;
    int x = 0, y = 0, cx = 0, cy = 0;
    const char* text = "";
    DWORD style = 0;
};

struct DialogTemplate {
    UINT id = 0;
    const char* caption = "";
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // client area, dialog units
    DialogFont font = {"MS Sans Serif", 8};
    std::span<const DialogControl> controls = {};
};

// Registers a template under its id; false (and a note on standard error) when the id is taken.
// The template's data must outlive the process's windows (static tables).
bool RegisterDialogTemplate(const DialogTemplate& dialog);
const DialogTemplate* FindDialogTemplate(UINT id);

struct DialogTemplateRegistration {
    explicit DialogTemplateRegistration(const DialogTemplate& dialog)
        : registered(RegisterDialogTemplate(dialog)) {}
    bool registered;
};

// The dialog font's base units in pixels (width, height): "MS Sans Serif" 8 gives 6 x 13 as on
// the original platform.
SIZE DialogBaseUnits(const DialogFont& font);
// Dialog units to pixels: x and width scale by base width / 4, y and height by base height / 8,
// each rounded as the original's MulDiv. Returns left, top, right, bottom.
RECT DialogUnitsToPixels(const DialogFont& font, int x, int y, int cx, int cy);

} // namespace qv::window
