#include "platform/window/DisplayBatch.h"

#include "platform/window/ControlWidgets.h"
#include "platform/window/WindowTable.h"

#include <vector>

namespace qv::window {
namespace {

// One batch at a time, on the window thread only.
struct Batch {
    HWND dialog = 0;
    std::vector<HWND> held; // in the order they were first held
};
Batch* g_batch = nullptr;

} // namespace

bool HoldForBatch(WindowRecord& r) {
    if (!g_batch || !r.child || r.parent != g_batch->dialog)
        return false;
    if (!r.heldText && !r.heldEnabled)
        g_batch->held.push_back(r.hwnd);
    return true;
}

DisplayBatch::DisplayBatch(HWND dialog) {
    m_open = !g_batch && OnWindowThread();
    if (m_open)
        g_batch = new Batch{dialog, {}};
}

DisplayBatch::~DisplayBatch() {
    if (!m_open)
        return;
    Batch* batch = g_batch;
    g_batch = nullptr; // the setters below now reach the widgets
    for (HWND hwnd : batch->held) {
        WindowRecord* r = FindWindow(hwnd); // a control destroyed meanwhile is skipped
        if (!r)
            continue;
        std::optional<QString> text = std::move(r->heldText);
        std::optional<bool> enabled = r->heldEnabled;
        r->heldText.reset();
        r->heldEnabled.reset();
        if (text)
            SetControlText(*r, *text);
        if (enabled)
            SetControlEnabled(*r, *enabled);
    }
    delete batch;
}

} // namespace qv::window
