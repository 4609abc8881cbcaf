/*
 * Keeps a record of the text and enabled state last told to each control, so that a control is
 * told only of a real change. SetText and SetEnabled look the entry up with Find. They pass the
 * change on at once through TellText or TellEnabled, or note it in the entry between Hold and
 * Release. When Find gives no entry, the control is told directly, even during a hold.
 */
#include "monitor/ShownBoxes.h"

namespace qv::monitor {

ShownBoxes::Box* ShownBoxes::Find(int nID) {
    const HWND window = m_dialog.m_hWnd;
    if (window == 0 || nID < 0)
        return nullptr; // nothing is shown without a window: every change goes through
    // Forget also drops changes noted during a hold, since they were meant for the controls of the
    // old window.
    if (window != m_window) {
        Forget();
        m_window = window;
    }
    const auto id = static_cast<std::size_t>(nID);
    if (id >= m_slotOf.size())
        m_slotOf.resize(id + 1, 0);
    if (m_slotOf[id] == 0) {
        if (m_boxes.size() >= 255)
            return nullptr; // more controls than any template has: told every time
        m_boxes.emplace_back().id = nID;
        // The slot is the count after adding, so the first box gets 1 and the 255th gets 255, the
        // largest value a byte holds; 0 stays free for none.
        m_slotOf[id] = static_cast<std::uint8_t>(m_boxes.size());
    }
    // The pointer holds only until a later Find adds a box, which may move the vector's elements.
    return &m_boxes[m_slotOf[id] - 1u];
}

void ShownBoxes::TellText(Box& box, const std::string& text) {
    if (box.textKnown && box.text == text)
        return;
    box.textKnown = true;
    box.text = text;
    if (CWnd* item = m_dialog.GetDlgItem(box.id))
        item->SetWindowText(text.c_str());
}

void ShownBoxes::TellEnabled(Box& box, int enabled) {
    if (box.enabled == enabled)
        return;
    box.enabled = enabled;
    if (CWnd* item = m_dialog.GetDlgItem(box.id))
        item->EnableWindow(enabled == 1 ? TRUE : FALSE);
}

void ShownBoxes::SetText(int nID, const char* text) {
    Box* box = Find(nID);
    if (!box) {
        if (CWnd* item = m_dialog.GetDlgItem(nID))
            item->SetWindowText(text);
    } else if (m_held) {
        box->textHeld = true;
        box->heldText = text;
    } else {
        TellText(*box, text);
    }
}

void ShownBoxes::SetEnabled(int nID, bool bEnabled) {
    Box* box = Find(nID);
    if (!box) {
        if (CWnd* item = m_dialog.GetDlgItem(nID))
            item->EnableWindow(bEnabled ? TRUE : FALSE);
    } else if (m_held) {
        box->heldEnabled = bEnabled ? 1 : 0;
    } else {
        TellEnabled(*box, bEnabled ? 1 : 0);
    }
}

void ShownBoxes::Hold() {
    m_held = true;
}

// In the order of the controls' first change, the text of each before its state, as they were set.
void ShownBoxes::Release() {
    m_held = false;
    for (Box& box : m_boxes) {
        if (box.textHeld) {
            box.textHeld = false;
            TellText(box, box.heldText);
        }
        if (box.heldEnabled != -1) {
            TellEnabled(box, box.heldEnabled);
            box.heldEnabled = -1;
        }
    }
}

void ShownBoxes::Forget() {
    m_boxes.clear();
    m_slotOf.clear();
    m_window = 0;
}

} // namespace qv::monitor
