/*
 * Sends ATA commands to one disk inside SCSI pass-through requests and turns the replies into a
 * sector, registers or a SMART verdict. The reading calls go through Ask, which checks the power
 * mode first and then either sends the command or returns the kept answer; Standby goes straight
 * to Send. The node is opened anew for a call and closed when it returns, so only the kept
 * answers, the quiet deadline and the no-pass-through mark last between calls. Send sets the
 * deadline and Open honours it.
 */
#include "DiskCommands.h"

#include "Report.h"

#include <scsi/sg.h>

#include <cerrno>
#include <cstring>

namespace qv::hw {
namespace {

constexpr unsigned kTimeoutMs = 3000;
constexpr unsigned kSpinUpTimeoutMs = 10000;
constexpr std::int64_t kQuietMs = 60000;
constexpr unsigned short kHostTimedOut = 0x03; // DID_TIME_OUT
constexpr unsigned short kDriverSense = 0x08;
constexpr std::uint8_t kPowerModeStandby = 0x00;

} // namespace

bool DiskCommands::Reachable() {
    return Open() != nullptr;
}

std::unique_ptr<DeviceNode> DiskCommands::Open() {
    if (m_nowMs() < m_quietUntilMs)
        return nullptr;
    int error = 0;
    std::unique_ptr<DeviceNode> node = m_opener.Open(m_path, error);
    if (!node)
        ReportOnce(m_path + " cannot be opened: " + std::strerror(error) + "; its SMART is not read");
    return node;
}

std::optional<DiskCommands::Answer> DiskCommands::Send(DeviceNode& node, AtaCommand command,
                                                       unsigned timeoutMs) {
    const AtaRequest request = RequestFor(command);
    Cdb cdb = PassThroughCdb(request);
    Answer answer;
    std::uint8_t sense[32] = {};
    // io holds bare pointers into cdb, sense and answer, so all three must live until the ioctl
    // returns.
    sg_io_hdr_t io{};
    io.interface_id = 'S';
    io.cmd_len = static_cast<unsigned char>(cdb.size());
    io.cmdp = cdb.data();
    io.mx_sb_len = sizeof sense;
    io.sbp = sense;
    io.timeout = timeoutMs;
    io.dxfer_direction = request.dataIn ? SG_DXFER_FROM_DEV : SG_DXFER_NONE;
    if (request.dataIn) {
        io.dxferp = answer.sector.data();
        io.dxfer_len = static_cast<unsigned>(answer.sector.size());
    }
    const std::int64_t startMs = m_nowMs();
    const int error = node.Ioctl(SG_IO, &io);
    if (error == ENOTTY)
        m_noPassThrough = true;
    // The clock is checked besides the host status, so a command that merely took its whole limit
    // counts too. Sent at 5000 ms with a 3000 ms limit and back at 8000, it sets the deadline to
    // 68000, even if its answer is good and returned below.
    if (io.host_status == kHostTimedOut || m_nowMs() - startMs >= timeoutMs)
        m_quietUntilMs = m_nowMs() + kQuietMs;
    if (error != 0 || io.host_status != 0 || (io.driver_status & ~kDriverSense) != 0)
        return std::nullopt;
    // The registers come back in the sense data, so once they are found the SCSI status is not
    // looked at and the ATA status decides. Without them the SCSI status must be 0 and the request
    // must not need registers.
    const std::optional<AtaRegisters> registers = RegistersFromSense(sense, io.sb_len_wr);
    if (registers) {
        if (registers->status & (kAtaStatusError | kAtaStatusFault))
            return std::nullopt;
        answer.registers = *registers;
    } else if (io.status != 0 || request.wantRegisters) {
        return std::nullopt;
    }
    // resid counts the bytes not transferred; a sector filled only in part is refused.
    if (request.dataIn && io.resid != 0)
        return std::nullopt;
    return answer;
}

// A query that fails counts as awake, so the command that follows gets the short limit.
bool DiskCommands::Sleeping(DeviceNode& node) {
    const std::optional<Answer> mode = Send(node, AtaCommand::CheckPowerMode, kTimeoutMs);
    return mode && mode->registers.count == kPowerModeStandby;
}

std::optional<DiskCommands::Answer> DiskCommands::Ask(AtaCommand command) {
    const std::unique_ptr<DeviceNode> node = Open();
    if (!node)
        return std::nullopt;
    const auto last = m_last.find(command);
    const bool sleeping = Sleeping(*node);
    if (m_nowMs() < m_quietUntilMs)
        return std::nullopt; // it let CHECK POWER MODE run out
    if (last != m_last.end() && sleeping)
        return last->second;
    std::optional<Answer> answer = Send(*node, command, sleeping ? kSpinUpTimeoutMs : kTimeoutMs);
    // Only a good answer replaces the kept one; after a failure the older answer still serves
    // while the disk sleeps.
    if (answer)
        m_last[command] = *answer;
    return answer;
}

bool DiskCommands::Sector(AtaCommand command, dev::Sector& sector) {
    const std::optional<Answer> answer = Ask(command);
    if (answer)
        sector = answer->sector;
    return answer.has_value();
}

bool DiskCommands::EnableSmart() {
    return Ask(AtaCommand::SmartEnable).has_value();
}

// Registers that give no verdict fail the call as well, and status is then left alone.
bool DiskCommands::SmartStatus(int& status) {
    const std::optional<Answer> answer = Ask(AtaCommand::SmartReturnStatus);
    const std::optional<int> verdict = answer ? SmartVerdict(answer->registers) : std::nullopt;
    if (verdict)
        status = *verdict;
    return verdict.has_value();
}

bool DiskCommands::Standby() {
    const std::unique_ptr<DeviceNode> node = Open();
    return node && Send(*node, AtaCommand::StandbyImmediate, kTimeoutMs).has_value();
}

} // namespace qv::hw
