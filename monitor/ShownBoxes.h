#pragma once
// What the monitor window's controls show, as the window told them: the text and whether
// enabled. Every poll sets the boxes again, some twice (the mirror row at step 6, the mirror step
// at 12); while a poll holds the boxes their changes are only noted, and at its end each control
// is told what it is to show where that differs from what it shows. A control is never told what
// it shows already: finding it and handing it a text cost far more than this comparison.
// Sound because after the window is made only the window's own code sets the text and state of
// these controls (neither the window layer, nor a box, nor another program does), so what it told
// is what they show; a new window (another handle) starts with nothing known, as does Forget.
#include "platform/window/Afx.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv::monitor {

class ShownBoxes {
public:
    explicit ShownBoxes(CWnd& dialog) : m_dialog(dialog) {}

    void SetText(int nID, const char* text);
    void SetEnabled(int nID, bool bEnabled);
    // From Hold to Release the changes are noted; Release tells each control the last one noted
    // for it, where it differs from what the control shows.
    void Hold();
    void Release();
    void Forget();

private:
    struct Box {
        int id = 0;
        bool textKnown = false; // text is what the control shows
        std::string text;
        int enabled = -1; // what it shows, -1 not known
        bool textHeld = false;
        std::string heldText;
        int heldEnabled = -1; // noted while held, -1 none
    };
    // The control's entry (made when missing); null while there is no window.
    Box* Find(int nID);
    void TellText(Box& box, const std::string& text);
    void TellEnabled(Box& box, int enabled);

    CWnd& m_dialog;
    HWND m_window = 0;
    bool m_held = false;
    std::vector<Box> m_boxes;
    std::vector<std::uint8_t> m_slotOf; // by control id: 1 + its index in m_boxes, 0 none
};

} // namespace qv::monitor
