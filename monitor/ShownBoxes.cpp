#include "monitor/ShownBoxes.h"

namespace qv::monitor {

ShownBoxes::Shown* ShownBoxes::Find(HWND window, int nID) {
    if (window == 0)
        return nullptr; // nothing is shown without a window: never taken as told
    if (window != m_window) {
        m_boxes.clear();
        m_window = window;
    }
    for (Shown& s : m_boxes)
        if (s.id == nID)
            return &s;
    Shown& s = m_boxes.emplace_back();
    s.id = nID;
    return &s;
}

bool ShownBoxes::NewText(HWND window, int nID, const char* text) {
    Shown* s = Find(window, nID);
    if (!s)
        return true;
    if (s->textKnown && s->text == text)
        return false;
    s->textKnown = true;
    s->text = text;
    return true;
}

bool ShownBoxes::NewState(HWND window, int nID, bool bEnabled) {
    Shown* s = Find(window, nID);
    if (!s)
        return true;
    const int enabled = bEnabled ? 1 : 0;
    if (s->enabled == enabled)
        return false;
    s->enabled = enabled;
    return true;
}

void ShownBoxes::Forget() {
    m_boxes.clear();
    m_window = 0;
}

} // namespace qv::monitor
