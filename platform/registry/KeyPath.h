#pragma once
// Pure helpers for key paths and value names: the store compares them without regard to ASCII
// case, so each is kept twice, as given and folded to upper case. Upper case, as the original
// platform: it decides the order of subkeys ("_x" after "Z").
#include <string>
#include <string_view>
#include <vector>

namespace qv::reg {

// ASCII letters folded to upper case; every other byte unchanged.
std::string FoldCase(std::string_view text);

// "A\\B\\\\C\\" -> {"A", "B", "C"}: levels separated by '\', empty levels skipped. Null gives none.
std::vector<std::string> SplitKeyPath(const char* path);

} // namespace qv::reg
