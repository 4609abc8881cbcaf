/*
 * Plays an ATA drive behind SG_IO, answering from the fields of an AtaDrive. The node passes the
 * request's header to Answer, which takes the command from the 16-byte pass-through block and
 * either copies a sector out or updates the drive and reports through Registers. State such as
 * standby carries over from one request to the next. The node holds a reference, so the AtaDrive
 * must outlive it.
 */
#include "AtaDrive.h"

#include <scsi/sg.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qv::hw {
namespace {

constexpr std::uint8_t kPassThrough16 = 0x85;
constexpr std::uint8_t kCheckCondition = 0x02;
constexpr unsigned short kDriverSense = 0x08;

std::string Hex(std::uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", b);
    return text;
}

// Descriptor-format sense with one ATA Status Return descriptor.
void Registers(sg_io_hdr& io, std::uint8_t status, std::uint8_t count, std::uint8_t mid, std::uint8_t high) {
    // 8 header bytes and a 14-byte descriptor make the 22; the offsets below count from the
    // descriptor, so status lands in byte 21.
    std::uint8_t sense[22] = {0x72, 0x01, 0x00, 0x1D, 0, 0, 0, 14, 0x09, 0x0C};
    sense[8 + 5] = count;
    sense[8 + 9] = mid;
    sense[8 + 11] = high;
    sense[8 + 13] = status;
    const std::size_t n = std::min<std::size_t>(sizeof sense, io.mx_sb_len);
    if (io.sbp && n)
        std::memcpy(io.sbp, sense, n);
    io.sb_len_wr = static_cast<unsigned char>(n);
    io.status = kCheckCondition;
    io.masked_status = kCheckCondition >> 1;
    io.driver_status = kDriverSense;
}

class AtaDriveNode final : public DeviceNode {
public:
    explicit AtaDriveNode(AtaDrive& drive) : m_drive(drive) {}
    int Ioctl(unsigned long request, void* argument) override {
        return request == SG_IO ? m_drive.Answer(*static_cast<sg_io_hdr*>(argument)) : ENOTTY;
    }
    int Write(const void*, std::size_t) override { return EBADF; }

private:
    AtaDrive& m_drive;
};

} // namespace

int AtaDrive::Answer(sg_io_hdr& io) {
    if (io.interface_id != 'S' || !io.cmdp || io.cmd_len != 16 || io.cmdp[0] != kPassThrough16)
        return EINVAL;
    const std::uint8_t* cdb = io.cmdp;
    const std::uint8_t command = cdb[14];
    const std::uint8_t feature = cdb[4];
    // The SMART commands share one command byte, so the feature is logged with it, as in "B0h
    // D0h".
    if (log)
        log(command == 0xB0 ? Hex(command) + " " + Hex(feature) : Hex(command));
    io.status = 0;
    io.masked_status = 0;
    io.host_status = 0;
    io.driver_status = 0;
    io.sb_len_wr = 0;
    io.resid = 0;
    const dev::Sector* sector = nullptr;
    // Both signature bytes must match, or the command ends as aborted below.
    const bool smart = smartSupported && command == 0xB0 && cdb[10] == 0x4F && cdb[12] == 0xC2;
    if (command == 0xEC)
        sector = &identify;
    else if (smart && feature == 0xD0)
        sector = &smartData;
    else if (smart && feature == 0xD1)
        sector = &smartThresholds;
    if (sector) {
        if (io.dxfer_direction != SG_DXFER_FROM_DEV || !io.dxferp || io.dxfer_len < sector->size())
            return EINVAL;
        std::memcpy(io.dxferp, sector->data(), sector->size());
        io.resid = static_cast<int>(io.dxfer_len - sector->size());
        // Reading a sector wakes the drive; the 0xE5 query below leaves standby as it is, so
        // asking does not end it.
        standby = false;
        return 0;
    }
    const bool wantRegisters = (cdb[2] & 0x20) != 0;
    if (command == 0xE5) {
        Registers(io, 0x50, standby ? 0x00 : 0xFF, 0, 0);
    } else if (command == 0xE0) {
        standby = true;
        if (wantRegisters)
            Registers(io, 0x50, 0, 0, 0);
    } else if (smart && feature == 0xD8) {
        smartEnabled = true;
        standby = false;
    } else if (smart && feature == 0xDA) {
        // The pair F4h and 2Ch says a threshold is exceeded, 4Fh and C2h that none is.
        Registers(io, 0x50, 0, exceeded ? 0xF4 : 0x4F, exceeded ? 0x2C : 0xC2);
        standby = false;
    } else {
        // The call still returns 0: the refusal is told in the registers.
        Registers(io, 0x51, 0, 0, 0); // aborted: ERR set
    }
    return 0;
}

std::unique_ptr<DeviceNode> MakeAtaDriveNode(AtaDrive& drive) {
    return std::make_unique<AtaDriveNode>(drive);
}

} // namespace qv::hw
