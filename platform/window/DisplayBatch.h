#pragma once
// A display batch: while one is open on the window thread, the text and enabled state that the
// program sets on the controls of one dialog are kept, and each control is changed when the
// batch closes and only where what it is to show then differs from what it shows. A poll that
// sets a box to one word and later in the same poll back to the word it showed repaints nothing.
// Reads through the window layer (GetWindowText, IsWindowEnabled) see the kept values, so the
// program cannot tell. Batches do not nest.
#include "platform/WinTypes.h"

namespace qv::window {

class DisplayBatch {
public:
    explicit DisplayBatch(HWND dialog);
    ~DisplayBatch(); // applies what was kept
    DisplayBatch(const DisplayBatch&) = delete;
    DisplayBatch& operator=(const DisplayBatch&) = delete;

private:
    bool m_open = false; // this one holds (none open already, window thread)
};

} // namespace qv::window
