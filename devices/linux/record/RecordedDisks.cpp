// The disks of a record folder (RecordFolder.h): each open loads the drive from its files.
#include "AtaDrive.h"
#include "RecordFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>

namespace qv::hw {
namespace {

// Whatever stat finds counts, a file or a folder alike, and a stat that fails for some other
// reason reads as not there.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// A missing or short file is no error here: only the bytes that were read are stored, and the rest
// of the sector keeps what it held before.
void Load(const std::string& path, dev::Sector& sector) {
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(sector.data()), static_cast<std::streamsize>(sector.size()));
}

class RecordedDisk final : public DeviceNode {
public:
    RecordedDisk(const std::string& folder, const std::string& name) {
        const std::string disk = folder + "/disks/" + name;
        Load(disk + "/identify.bin", m_drive.identify);
        Load(disk + "/smart-data.bin", m_drive.smartData);
        Load(disk + "/smart-thresholds.bin", m_drive.smartThresholds);
        m_drive.standby = Exists(disk + "/standby");
        m_drive.exceeded = Exists(disk + "/exceeded");
        m_drive.smartSupported = !Exists(disk + "/no-smart");
        m_nvme = Exists(disk + "/nvme");
        const std::string log = folder + "/disks.log";
        // Captures copies of both strings, because the drive calls this after the constructor's
        // locals are gone. For the disk "sda" the line "ECh" is logged as "sda ECh".
        m_drive.log = [log, name](const std::string& line) { AppendLine(log, name + " " + line); };
        m_node = MakeAtaDriveNode(m_drive);
    }
    // An NVMe disk has no SCSI layer: SG_IO is not a request it knows.
    int Ioctl(unsigned long request, void* argument) override {
        return m_nvme ? ENOTTY : m_node->Ioctl(request, argument);
    }
    int Write(const void* data, std::size_t size) override { return m_node->Write(data, size); }

private:
    bool m_nvme = false;
    AtaDrive m_drive;
    // Declared after m_drive, so it is made after the drive and destroyed before it. Keep this
    // order.
    std::unique_ptr<DeviceNode> m_node;
};

class RecordedDiskOpener final : public DeviceOpener {
public:
    explicit RecordedDiskOpener(std::string folder) : m_folder(std::move(folder)) {}
    std::unique_ptr<DeviceNode> Open(const std::string& path, int& error) override {
        // "/dev/sda" gives "sda". A path without a slash is taken whole, since npos + 1 is 0.
        const std::string name = path.substr(path.find_last_of('/') + 1);
        // An empty name, "." and ".." would all name folders that exist, so Exists alone would let
        // them through as disks.
        if (name.empty() || name == "." || name == ".." || !Exists(m_folder + "/disks/" + name)) {
            error = ENOENT;
            return nullptr;
        }
        return std::make_unique<RecordedDisk>(m_folder, name);
    }

private:
    std::string m_folder;
};

} // namespace

std::unique_ptr<DeviceOpener> MakeRecordedDiskOpener(const std::string& folder) {
    return std::make_unique<RecordedDiskOpener>(folder);
}

} // namespace qv::hw
