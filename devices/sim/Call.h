#pragma once
// The simulated board fails calls by the device libraries' names.
#include "devices/common/DeviceCall.h"

namespace qv::sim {

using dev::Call;
using dev::CallFromName;
using dev::CallName;
using dev::kCallCount;

} // namespace qv::sim
