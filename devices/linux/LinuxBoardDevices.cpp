// The Linux board: device memory and the backlight.
#include "LinuxBoard.h"

#include "Report.h"
#include "platform/StateDir.h"

#include <fcntl.h>
#include <unistd.h>

namespace qv::hw {
namespace {

constexpr int kDevWordCount = 256;
constexpr int kBlUnblank = 0;   // bl_power: FB_BLANK_UNBLANK
constexpr int kBlPowerDown = 4; // FB_BLANK_POWERDOWN

bool IsWord(int word) {
    return word >= 0 && word < kDevWordCount;
}

} // namespace

// A machine has no device memory of the board's: its 256 words are kept in a file of 512 bytes,
// little-endian, so they outlast the program as the board's did. Words beyond the file read 0.
bool LinuxBoard::DevWordRead(int word, std::uint32_t& value) {
    if (!IsWord(word))
        return false;
    const Lock lock(m_mutex);
    const int fd = ::open(m_seams.devMemoryFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno != ENOENT)
            return false;
        value = 0;
        return true;
    }
    unsigned char bytes[2] = {};
    const ssize_t n = ::pread(fd, bytes, sizeof bytes, static_cast<off_t>(word) * 2);
    ::close(fd);
    if (n < 0)
        return false;
    value = n == 2 ? static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8) : 0;
    return true;
}

bool LinuxBoard::DevWordWrite(int word, std::uint32_t value) {
    if (!IsWord(word))
        return false;
    const Lock lock(m_mutex);
    const std::string& path = m_seams.devMemoryFile;
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, qv::NewFileMode(folder));
    if (fd < 0)
        return false;
    qv::ShareWithGroup(fd, folder);
    const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF),
                                    static_cast<unsigned char>((value >> 8) & 0xFF)};
    const bool written = ::pwrite(fd, bytes, sizeof bytes, static_cast<off_t>(word) * 2) == 2;
    return ::close(fd) == 0 && written;
}

bool LinuxBoard::OpenBacklight() {
    const Lock lock(m_mutex);
    if (!m_description.backlight)
        return false;
    const std::string folder = "class/backlight/" + m_description.backlight->name;
    if (!m_sysfs.Exists(folder + "/bl_power"))
        return Refuse({m_description.backlight->line, "backlight \"" + m_description.backlight->name +
                                                          "\" not found in " +
                                                          m_sysfs.Path("class/backlight")});
    return true;
}

// On: the panel powered and, when its brightness is 0, at full brightness; off: powered down.
bool LinuxBoard::BacklightControl(int on) {
    const Lock lock(m_mutex);
    if (!m_description.backlight)
        return false;
    const std::string folder = "class/backlight/" + m_description.backlight->name;
    // The caller cannot tell anyone: a panel that is not switched (no right to write its files) is
    // told once here.
    const auto write = [&](const std::string& file, long long value) {
        if (m_sysfs.WriteText(file, std::to_string(value)))
            return true;
        ReportOnce(m_sysfs.Path(file) + " cannot be written: the backlight is not switched");
        return false;
    };
    if (!write(folder + "/bl_power", on ? kBlUnblank : kBlPowerDown))
        return false;
    if (!on || m_sysfs.ReadNumber(folder + "/brightness").value_or(0) != 0)
        return true;
    const std::optional<long long> max = m_sysfs.ReadNumber(folder + "/max_brightness");
    return max && write(folder + "/brightness", *max);
}

} // namespace qv::hw
