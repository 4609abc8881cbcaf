#pragma once
// What the monitor window last told each of its controls: the text and whether enabled. Every
// poll sets the boxes again; one that was told the same already is not called again, as finding
// the control and handing it a text cost far more than this comparison. Sound because after the
// window is made only the window's own code sets the text and state of these controls (neither
// the window layer, nor a box, nor another program does), so what it told is what they show; a
// new window (another handle) starts with nothing known, and Forget makes every control be told
// again.
#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace qv::monitor {

class ShownBoxes {
public:
    // True when the control of window must be told the text, which is then taken as shown.
    bool NewText(HWND window, int nID, const char* text);
    // True when the control must be told the state, which is then taken as shown.
    bool NewState(HWND window, int nID, bool bEnabled);
    void Forget();

private:
    struct Shown {
        int id = 0;
        bool textKnown = false;
        std::string text;
        int enabled = -1; // -1 not told yet
    };
    // The entry of the control (made when missing); null for no window.
    Shown* Find(HWND window, int nID);

    HWND m_window = 0;
    std::vector<Shown> m_boxes; // a few dozen controls: searched in order
};

} // namespace qv::monitor
