#pragma once
// The limits of names in the settings store, those of the original registry: a key name (one level
// of a path) of at most 255 characters, a value name of at most 16,383, a tree of at most 512
// levels below its root. Names hold no control characters, so every name can be written to a
// settings file and read back.
#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::size_t kMaxKeyNameLength = 255;
inline constexpr std::size_t kMaxValueNameLength = 16383;
inline constexpr std::size_t kMaxKeyDepth = 512;

// Empty when every level of the path below its root ("SOFTWARE\QV3820\VOLT"; empty levels are
// skipped, as the registry calls skip them) may be a key name and the path is not too deep;
// otherwise why not, for a message.
std::string KeyPathProblem(std::string_view path);

// Empty when name may name a value (the empty name is the unnamed value); otherwise why not.
std::string ValueNameProblem(std::string_view name);

} // namespace qv
