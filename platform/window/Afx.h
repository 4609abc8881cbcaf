#pragma once
// The window layer in one include: application, windows and dialogs, controls, message maps,
// timers, fonts and icons, the tray call. Written in the old desktop style the system uses, on Qt.
//
// A dialog class:
//   1. Its template is a table in code, registered by id (DialogTemplate.h):
//        const DialogTemplate kMine{.id = 131, .caption = "Orvane", .style = WS_POPUP | WS_CAPTION,
//                                   .cx = 111, .cy = 59, .font = {"MS Sans Serif", 8}, .controls =
//                                   kControls};
//        const DialogTemplateRegistration kRegistered(kMine);
//   2. The class derives from CDialog, passes the id to its constructor and overrides
//      OnInitDialog, DoDataExchange (DDX_Control binds members to controls by id) and
//      GetMessageMap (MessageMap.h):
//        const MessageMap* CMine::GetMessageMap() const {
//            static const MessageMap map{CDialog::GetMessageMap(), {
//                OnCommand<&CMine::OnReset>(5),
//                On<WM_TIMER, &CMine::OnTimer>(),
//                OnMessage<&CMine::OnTrayNotify>(WM_USER + 1),
//            }};
//            return &map;
//        }
//   3. Modal: DoModal() returns EndDialog's code (Escape and the close box: IDCANCEL = 2).
//      Modeless: Create(id, parent); hidden unless the template has WS_VISIBLE; SetTimer/KillTimer
//      deliver WM_TIMER through the queue, also while a modal box is open.
// A property sheet (CPropertySheet.h) holds pages, each a CPropertyPage on a template with
// WS_CHILD whose caption is its tab; the data exchange (DataExchange.h) moves checks, texts and
// numbers between controls and members, with the standard prompts for values that do not fit.
// Messages: PostMessage from any thread; SendMessage calls the handler directly on the window
// thread and, from another thread, blocks until the window thread has handled it.
// Geometry is in pixels; dialog units map by the dialog font's base units (6 x 13 for Sans 8).
//
// Test seams: ModalScript.h scripts the next modal dialog (press a button, a key through
// PreTranslateMessage, the close box); FakeTray.h stands in for the notification area;
// MessagePump.h runs the queue from a test; the message box answers QV_MSGBOX_ANSWER.
#include "platform/CString.h"
#include "platform/WinUser.h"
#include "platform/window/CButton.h"
#include "platform/window/CComboBox.h"
#include "platform/window/CDialog.h"
#include "platform/window/CEdit.h"
#include "platform/window/CListCtrl.h"
#include "platform/window/CPropertyPage.h"
#include "platform/window/CPropertySheet.h"
#include "platform/window/CRect.h"
#include "platform/window/CSpinButtonCtrl.h"
#include "platform/window/CStatic.h"
#include "platform/window/CTabCtrl.h"
#include "platform/window/CWinApp.h"
#include "platform/window/CWnd.h"
#include "platform/window/DataExchange.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/Gdi.h"
#include "platform/window/Icons.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageMap.h"
#include "platform/window/ShellApi.h"

using qv::window::ControlKind;
using qv::window::DialogControl;
using qv::window::DialogTemplate;
using qv::window::DialogTemplateRegistration;
using qv::window::MessageMap;
using qv::window::On;
using qv::window::OnCommand;
using qv::window::OnCommandRange;
using qv::window::OnControl;
using qv::window::OnControlRange;
using qv::window::OnMessage;
