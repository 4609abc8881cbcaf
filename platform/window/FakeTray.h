#pragma once
// A notification area for tests: installed for its lifetime, it records the icons, can refuse
// adds (a desktop without a tray) or modifies (an icon lost when the desktop restarted), and
// double-clicks an icon as a person would:
//
//     qv::window::FakeTray tray;
//     ... the code under test adds its icon ...
//     ASSERT_NE(tray.Find(hwnd, 0), nullptr);
//     tray.DoubleClick(hwnd, 0);                  // posts the icon's callback message
//     qv::window::PumpMessages();
#include "platform/window/TrayBackend.h"

#include <string>
#include <vector>

namespace qv::window {

class FakeTray : public TrayBackend {
public:
    struct Icon {
        HWND owner;
        UINT id;
        UINT flags;
        UINT callbackMessage;
        HICON icon;
        std::string tip;
    };

    FakeTray();
    ~FakeTray() override;
    FakeTray(const FakeTray&) = delete;
    FakeTray& operator=(const FakeTray&) = delete;

    BOOL Add(const NOTIFYICONDATA& data) override;
    BOOL Modify(const NOTIFYICONDATA& data) override;
    BOOL Delete(HWND owner, UINT id) override;

    const std::vector<Icon>& Icons() const { return m_icons; }
    const Icon* Find(HWND owner, UINT id) const;
    void RefuseAdds(bool refuse) { m_refuseAdds = refuse; }
    void RefuseModifies(bool refuse) { m_refuseModifies = refuse; }
    // Forgets every icon, as a restarted desktop does.
    void Clear() { m_icons.clear(); }
    // Posts the icon's callback message (wParam id, lParam WM_LBUTTONDBLCLK) to its owner;
    // false when there is no such icon or it has no callback message.
    bool DoubleClick(HWND owner, UINT id) const;

private:
    Icon* FindMutable(HWND owner, UINT id);

    std::vector<Icon> m_icons;
    bool m_refuseAdds = false;
    bool m_refuseModifies = false;
    TrayBackend* m_previous;
};

} // namespace qv::window
