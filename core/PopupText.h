#pragma once
// The popup's line texts: the item's "Popedit" text with the channel's name (the mirror disk: its
// array status) in place of the first "%s". Pure functions; the window fetches the substitution.
#include <functional>
#include <string>
#include <string_view>

namespace qv {

inline constexpr int kPopupTextLimit = 50;    // characters of "Popedit" that are shown
inline constexpr int kPopupLineCapacity = 82; // one line with its terminating zero

// Voltages and temperatures substitute their names, the mirror disk its array status; all others
// show their text unchanged.
bool PopupSubstitutes(int channel);

// Walks text once: after a "%", an "s" or "S" removes the last character written (the "%") and,
// the first time only, appends substitution(). So the first "%s" is replaced, later ones are
// removed, and an "s" right after a replaced "%s" removes the substitution's last character.
// substitution() is asked for only when a "%s" is met. The line never exceeds
// kPopupLineCapacity - 1 characters: what would lie beyond is cut.
std::string SubstitutePopupText(std::string_view text, int channel,
                                const std::function<std::string()>& substitution);

// The same walk counting: the line's length when the substitution is substitutionLength long.
int PopupTextLength(std::string_view text, int channel, int substitutionLength);

// Mirror array status 0 to 5 as the popup names it; "" for any other number.
const char* MirrorStatusText(int status);

} // namespace qv
