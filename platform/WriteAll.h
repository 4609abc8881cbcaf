#pragma once
// Writing a whole text to a descriptor: a short write goes on where it stopped, a signal does not
// end it.
#include <string_view>

namespace qv {

// False when the descriptor refuses a byte (errno tells why); what was written stays written.
bool WriteAll(int fd, std::string_view text);

} // namespace qv
