#pragma once
// Message maps: a static table per class of (message, notification code, control id) -> handler
// entries, chained to the base class's table. A class overrides GetMessageMap and lists its
// handlers with the typed builders below; the handler's signature is checked at compile time.
//
//     const MessageMap* CMyDlg::GetMessageMap() const {
//         static const MessageMap map{CDialog::GetMessageMap(), {
//             OnCommand<&CMyDlg::OnReset>(5),                  // WM_COMMAND from control 5, code 0
//             OnControl<&CMyDlg::OnEditChange>(EN_CHANGE, 1014),
//             OnCommandRange<&CMyDlg::OnCheck>(1008, 1013),   // void OnCheck(UINT id)
//             On<WM_TIMER, &CMyDlg::OnTimer>(),              // void OnTimer(UINT_PTR)
//             On<WM_SHOWWINDOW, &CMyDlg::OnShowWindow>(),    // void OnShowWindow(BOOL, UINT)
//             OnMessage<&CMyDlg::OnTrayNotify>(WM_USER + 1),   // LRESULT OnTrayNotify(WPARAM, LPARAM)
//         }};
//         return &map;
//     }
//
// The qualified call CDialog::GetMessageMap() is not virtual, so it names the base class's table.
#include "platform/WinUser.h"

#include <vector>

class CWnd;
class CDC;

namespace qv::window {

using MessageThunk = LRESULT (*)(CWnd* self, WPARAM wParam, LPARAM lParam);

struct MessageEntry {
    UINT message;
    WORD code;    // WM_COMMAND only: notification code
    UINT idFirst; // WM_COMMAND only: control id range
    UINT idLast;
    MessageThunk thunk;
};

struct MessageMap {
    const MessageMap* base;
    std::vector<MessageEntry> entries;
};

// First entry for the message in the chain from the most derived table up, or null.
const MessageEntry* FindMessageEntry(const MessageMap* map, UINT message, WPARAM wParam);

template <class T> struct MemberOf;
template <class C, class R, class... A> struct MemberOf<R (C::*)(A...)> { using Class = C; };

template <auto F> auto* Self(CWnd* w) {
    return static_cast<typename MemberOf<decltype(F)>::Class*>(w);
}

// Unpacks the parameters of the standard messages into the handler's arguments.
template <UINT Msg> struct Cracker;

template <> struct Cracker<WM_TIMER> {
    template <auto F> static LRESULT Call(CWnd* w, WPARAM wp, LPARAM) {
        (Self<F>(w)->*F)(static_cast<UINT_PTR>(wp));
        return 0;
    }
};
template <> struct Cracker<WM_SHOWWINDOW> {
    template <auto F> static LRESULT Call(CWnd* w, WPARAM wp, LPARAM lp) {
        (Self<F>(w)->*F)(static_cast<BOOL>(wp), static_cast<UINT>(lp));
        return 0;
    }
};
template <> struct Cracker<WM_SIZE> {
    template <auto F> static LRESULT Call(CWnd* w, WPARAM wp, LPARAM lp) {
        (Self<F>(w)->*F)(static_cast<UINT>(wp), LOWORD(static_cast<WPARAM>(lp)),
                         HIWORD(static_cast<WPARAM>(lp)));
        return 0;
    }
};
template <> struct Cracker<WM_SYSCOMMAND> {
    template <auto F> static LRESULT Call(CWnd* w, WPARAM wp, LPARAM lp) {
        (Self<F>(w)->*F)(static_cast<UINT>(wp), lp);
        return 0;
    }
};
template <> struct Cracker<WM_QUERYDRAGICON> {
    template <auto F> static LRESULT Call(CWnd* w, WPARAM, LPARAM) {
        return static_cast<LRESULT>((Self<F>(w)->*F)());
    }
};
// HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT nCtlColor): the dispatcher turns every
// WM_CTLCOLORxxx into WM_CTLCOLOR with wParam pointing at these arguments.
struct CtlColorArgs {
    CDC* dc;
    CWnd* control;
    UINT type;
};
template <> struct Cracker<WM_CTLCOLOR> {
    template <auto F> static LRESULT Call(CWnd* w, WPARAM wp, LPARAM) {
        const auto* a = reinterpret_cast<const CtlColorArgs*>(wp);
        return static_cast<LRESULT>((Self<F>(w)->*F)(a->dc, a->control, a->type));
    }
};
template <UINT Msg> struct NoArgs {
    template <auto F> static LRESULT Call(CWnd* w, WPARAM, LPARAM) {
        (Self<F>(w)->*F)();
        return 0;
    }
};
template <> struct Cracker<WM_DESTROY> : NoArgs<WM_DESTROY> {};
template <> struct Cracker<WM_PAINT> : NoArgs<WM_PAINT> {};
template <> struct Cracker<WM_CLOSE> : NoArgs<WM_CLOSE> {};

template <UINT Msg, auto F> MessageEntry On() {
    return {Msg, 0, 0, 0, &Cracker<Msg>::template Call<F>};
}

// Control notification (code) from control id; handler void().
template <auto F> MessageEntry OnControl(WORD code, UINT id) {
    return {WM_COMMAND, code, id, id, &NoArgs<WM_COMMAND>::template Call<F>};
}

// Command (menu, accelerator, button click: code 0) from id; handler void().
template <auto F> MessageEntry OnCommand(UINT id) {
    return OnControl<F>(BN_CLICKED, id);
}

// Notification (code) from any control of the id range; handler void(UINT id) learns which.
template <auto F> LRESULT IdCall(CWnd* w, WPARAM wp, LPARAM) {
    (Self<F>(w)->*F)(static_cast<UINT>(LOWORD(wp)));
    return 0;
}
template <auto F> MessageEntry OnControlRange(WORD code, UINT first, UINT last) {
    return {WM_COMMAND, code, first, last, &IdCall<F>};
}
template <auto F> MessageEntry OnCommandRange(UINT first, UINT last) {
    return OnControlRange<F>(BN_CLICKED, first, last);
}

// Any message, raw: LRESULT handler(WPARAM, LPARAM). For user messages and tray callbacks.
template <auto F> LRESULT RawCall(CWnd* w, WPARAM wp, LPARAM lp) {
    return (Self<F>(w)->*F)(wp, lp);
}
template <auto F> MessageEntry OnMessage(UINT message) {
    return {message, 0, 0, 0, &RawCall<F>};
}

} // namespace qv::window
