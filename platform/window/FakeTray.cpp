/*
 * Stands in for the notification area while it exists: the constructor installs it as the tray
 * backend and the destructor puts the previous one back, so nested ones must end in reverse order.
 * Add, Modify and Delete work on one list of icons keyed by owner and id.
 */
#include "platform/window/FakeTray.h"

#include "platform/window/CWnd.h"

namespace qv::window {

FakeTray::FakeTray() : m_previous(SetTrayBackend(this)) {}

FakeTray::~FakeTray() {
    SetTrayBackend(m_previous);
}

FakeTray::Icon* FakeTray::FindMutable(HWND owner, UINT id) {
    for (Icon& i : m_icons)
        if (i.owner == owner && i.id == id)
            return &i;
    return nullptr;
}

const FakeTray::Icon* FakeTray::Find(HWND owner, UINT id) const {
    return const_cast<FakeTray*>(this)->FindMutable(owner, id);
}

namespace {
void Apply(FakeTray::Icon& i, const NOTIFYICONDATA& d) {
    // Flags add up, and a field is taken over only when its flag is given: a change of the tip
    // alone keeps the icon and the callback message.
    i.flags |= d.uFlags;
    if (d.uFlags & NIF_MESSAGE)
        i.callbackMessage = d.uCallbackMessage;
    if (d.uFlags & NIF_ICON)
        i.icon = d.hIcon;
    if (d.uFlags & NIF_TIP)
        i.tip = d.szTip;
}
} // namespace

BOOL FakeTray::Add(const NOTIFYICONDATA& d) {
    if (m_refuseAdds || FindMutable(d.hWnd, d.uID))
        return FALSE;
    // Starts with no flags, so that Apply records just what the caller supplied.
    m_icons.push_back({d.hWnd, d.uID, 0, 0, 0, {}});
    Apply(m_icons.back(), d);
    return TRUE;
}

BOOL FakeTray::Modify(const NOTIFYICONDATA& d) {
    Icon* i = FindMutable(d.hWnd, d.uID);
    if (!i || m_refuseModifies)
        return FALSE;
    Apply(*i, d);
    return TRUE;
}

BOOL FakeTray::Delete(HWND owner, UINT id) {
    for (auto it = m_icons.begin(); it != m_icons.end(); ++it)
        if (it->owner == owner && it->id == id) {
            m_icons.erase(it);
            return TRUE;
        }
    return FALSE;
}

bool FakeTray::DoubleClick(HWND owner, UINT id) const {
    const Icon* i = Find(owner, id);
    if (!i || !(i->flags & NIF_MESSAGE))
        return false;
    return PostMessage(owner, i->callbackMessage, id, static_cast<LPARAM>(WM_LBUTTONDBLCLK)) != FALSE;
}

} // namespace qv::window
