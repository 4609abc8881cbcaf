#pragma once
#include <string>

namespace qvsim {

std::string HelpText();

} // namespace qvsim
