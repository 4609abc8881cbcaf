#pragma once
// Channels as the operator names them at the shell: by number, by the board's short name or by
// the name the monitor shows.
#include <optional>
#include <string_view>

namespace qvsim {

// A number 0..14, or a channel's short name or name, without regard to case.
std::optional<int> ChannelFromText(std::string_view text);

} // namespace qvsim
