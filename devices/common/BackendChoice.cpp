// Which backend serves the device libraries of this process. Today it is always the simulated
// board; the Linux hardware backend, with its board description file, will be chosen here and
// nowhere else.
#include "BoardBackend.h"
#include "devices/sim/SimBackend.h"

namespace qv::dev {

std::unique_ptr<BoardBackend> ChooseBackend() {
    return std::make_unique<qv::sim::SimBackend>();
}

} // namespace qv::dev
