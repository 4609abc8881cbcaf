// The board description file and the sense data a disk answers SG_IO with, both outside input:
// any bytes either parse into a description that keeps its own rules or are refused with a line
// and a reason, never a crash.
#include "devices/linux/AtaPassThrough.h"
#include "devices/linux/BoardDescription.h"
#include "devices/linux/StableName.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qv::hw::ParsedDescription parsed = qv::hw::ParseBoardDescription(text);
    if (parsed.board) {
        for (const auto& [channel, entry] : parsed.board->sensors)
            if (channel < 0 || channel > 8 || entry.line < 1 || entry.chip.empty() || entry.scale == 0 ||
                entry.chip.find('/') != std::string::npos)
                std::abort();
        for (const auto& [role, line] : parsed.board->lines)
            if (line.line < 1 || line.chip.empty() || line.offset > 65535)
                std::abort();
        auto plain = [](const std::string& name) {
            return name.find('/') == std::string::npos && name != "..";
        };
        if (parsed.board->backlight && !plain(parsed.board->backlight->name))
            std::abort();
        // The array and the disks may also be named by a path below /dev (a stable link).
        for (const auto* named : {&parsed.board->mirror, &parsed.board->disks[0], &parsed.board->disks[1]})
            if (*named && !plain((*named)->name) && !qv::hw::IsDevicePath((*named)->name))
                std::abort();
    } else if (parsed.fault.reason.empty() || parsed.fault.line < 0) {
        std::abort();
    }
    (void)qv::hw::RegistersFromSense(data, size);
    return 0;
}
