#pragma once
// Numbers in settings texts as the monitor reads them: leading digits, the first other character
// ends the number, no digits give 0. A number too large for the result stops at its largest value,
// so a damaged text never wraps round to a small one.
#include <cstdint>

namespace qv::monitor {

std::uint64_t LeadingDecimal(const char* text);

} // namespace qv::monitor
