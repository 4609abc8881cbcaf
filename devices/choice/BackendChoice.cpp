// Which backend serves the device libraries of this process: the board description file
// (/etc/qv3820/board.conf, QV_BOARD_CONF) chooses; without one it is the simulated board. The one
// file that knows both backends (qvbackendchoice).
#include "devices/common/BoardBackend.h"
#include "devices/linux/LinuxBackend.h"
#include "devices/sim/SimBackend.h"
#include "platform/Power.h"

namespace qv::dev {

std::unique_ptr<BoardBackend> ChooseBackend() {
    const std::string file = qv::hw::BoardFilePath();
    qv::hw::LoadedDescription loaded = qv::hw::LoadBoardDescription(file);
    if (loaded.absent)
        return std::make_unique<qv::sim::SimBackend>();
    if (!loaded.board)
        return std::make_unique<qv::hw::UnusableBackend>(); // the fault has been told
    if (loaded.board->backend == qv::hw::BackendKind::Sim)
        return std::make_unique<qv::sim::SimBackend>();
    // Real hardware: shutdown and reboot are carried out (QV_POWER=dry-run still only records).
    qv::SetPowerCarriedOut(true);
    qv::hw::BoardSeams seams = qv::hw::SeamsFor(*loaded.board);
    return std::make_unique<qv::hw::LinuxBackend>(
        std::make_unique<qv::hw::LinuxBoard>(std::move(*loaded.board), file, std::move(seams)));
}

} // namespace qv::dev
