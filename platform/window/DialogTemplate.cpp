/*
 * Keeps a process-wide table of dialog templates by id and turns their dialog units into pixels.
 * Registration and lookup share one mutex and hand around pointers to the caller's data. The pixel
 * conversion rests on the font's base units and on one rounding division.
 */
#include "platform/window/DialogTemplate.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const long long p = static_cast<long long>(a) * b;
    // Adding half the divisor to the absolute value rounds halves away from zero: 7 * 6 / 4 is (42
    // + 2) / 4 = 11, and -7 gives -11.
    const long long half = (c > 0 ? c : -c) / 2;
    const bool negative = (p < 0) != (c < 0);
    const long long q = ((p < 0 ? -p : p) + half) / (c > 0 ? c : -c);
    return static_cast<int>(negative ? -q : q);
}

namespace qv::window {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<UINT, const DialogTemplate*> templates;
};

Registry& registry() {
    // Built on first use, so static registration objects in other files can run in whatever order.
    static Registry r;
    return r;
}

} // namespace

bool RegisterDialogTemplate(const DialogTemplate& dialog) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (!r.templates.emplace(dialog.id, &dialog).second) {
        std::fprintf(stderr, "dialog template %u registered twice; the first one stays\n", dialog.id);
        return false;
    }
    return true;
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.templates.find(id);
    return it == r.templates.end() ? nullptr : it->second;
}

SIZE DialogBaseUnits(const DialogFont& font) {
    // The original face is a bitmap font: 8 and 9 points both use its 8-point size.
    if (font.pointSize <= 9)
        return {6, 13};
    return {MulDiv(6, font.pointSize, 8), MulDiv(13, font.pointSize, 8)};
}

RECT DialogUnitsToPixels(const DialogFont& font, int x, int y, int cx, int cy) {
    const SIZE base = DialogBaseUnits(font);
    const int left = MulDiv(x, base.cx, 4);
    const int top = MulDiv(y, base.cy, 8);
    return {left, top, left + MulDiv(cx, base.cx, 4), top + MulDiv(cy, base.cy, 8)};
}

} // namespace qv::window
