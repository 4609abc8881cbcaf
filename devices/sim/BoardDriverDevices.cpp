// The mirror driver, the SMART paths, device memory and the backlight driver on the board.
#include "BoardDriver.h"

namespace qv::sim {
namespace {

// kDiskNone and kKindDisk are values of a disk's kind, kDiskAbsent is a value of its state; do not
// compare one column with the other's constants.
constexpr int kDiskNone = 255;
constexpr int kDiskAbsent = 1;
constexpr int kKindDisk = 0;

bool IsDisk(int d) {
    return d >= 0 && d < kDiskCount;
}
int Bit(int v) {
    return v != 0 ? 1 : 0;
}

} // namespace

bool BoardDriver::OpenMirror() {
    return Ask(Call::GetSmiDrvHandle, [&] {
        BoardRow b;
        return m_store.LoadBoard(b) && b.mirrorPresent;
    });
}

bool BoardDriver::CloseMirror() {
    return Ask(Call::CloseSmiDrvHandle, [] { return true; });
}

bool BoardDriver::ArrayStatus(int& status) {
    return Ask(Call::GetSmiAryStatus, [&] {
        MirrorRow m;
        if (!m_store.LoadMirror(m))
            return false;
        status = m.arrayStatus;
        return true;
    });
}

// A missing disk is not a failure here: kind 255 or state 1 is handed over with true, while the
// SMART paths below refuse such a disk.
bool BoardDriver::DiskStatus(int disk, int& kind, int& state) {
    if (!IsDisk(disk))
        return false;
    return Ask(Call::GetSmiDevStatus, [&] {
        DiskRow d;
        if (!m_store.LoadDisk(disk, d))
            return false;
        kind = d.kind;
        state = d.state;
        return true;
    });
}

bool BoardDriver::ActiveDisk(int& disk) {
    return Ask(Call::GetSmiActiveDrive, [&] {
        MirrorRow m;
        if (!m_store.LoadMirror(m))
            return false;
        disk = m.activeDisk;
        return true;
    });
}

bool BoardDriver::DiskActivity(int& busy) {
    return Ask(Call::GetSmiAccessStatus, [&] {
        MirrorRow m;
        if (!m_store.LoadMirror(m))
            return false;
        busy = m.busy;
        return true;
    });
}

// Records the request and its argument but leaves the disks' rows alone, so DiskStatus gives the
// same answer afterwards.
bool BoardDriver::Standby(int argument) {
    return Act(Call::SetSmiDevStandby, [&] {
        MirrorRow m;
        if (!m_store.LoadMirror(m))
            return false;
        ++m.standbyRequests;
        m.lastStandbyArg = argument;
        m.lastStandbyUnixMs = m_store.NowUnixMs();
        return m_store.SaveMirror(m);
    });
}

// Call it inside Ask or Act, as it opens no transaction itself. IsDisk comes first so that a bad
// number does not reach the database. On false, d may already be filled and must not be used.
bool BoardDriver::LoadAnsweringDisk(int disk, DiskRow& d) {
    return IsDisk(disk) && m_store.LoadDisk(disk, d) && d.kind != kDiskNone && d.state != kDiskAbsent;
}

// Version and revision both 0 stand for a disk without SMART; 0 and 1 still count as having it.
// The kind must be exactly 0, whereas identification accepts others, such as 2.
bool BoardDriver::LoadSmartDisk(int disk, DiskRow& d) {
    return LoadAnsweringDisk(disk, d) && d.kind == kKindDisk && (d.smartVersion != 0 || d.smartRevision != 0);
}

// Asks for an answering disk, not a SMART one, so a disk without SMART opens and can be
// identified; its later SMART reads then fail.
bool BoardDriver::OpenSmart(int disk) {
    return Ask(Call::OpenSMART, [&] {
        BoardRow b;
        DiskRow d;
        return m_store.LoadBoard(b) && b.smartPresent && LoadAnsweringDisk(disk, d);
    });
}

bool BoardDriver::CloseSmart() {
    return Ask(Call::CloseSMART, [] { return true; });
}

// The caller names the call because the same sector is reached by more than one entry, each with
// its own fault to inject.
bool BoardDriver::IdentifySector(Call call, int disk, Sector& identify) {
    return Ask(call, [&] {
        DiskRow d;
        if (!LoadAnsweringDisk(disk, d))
            return false;
        identify = d.identify;
        return true;
    });
}

// No enabled state is stored, so this is a read, and the status and sector calls do not depend on
// it having run.
bool BoardDriver::EnableSmart(Call call, int disk) {
    return Ask(call, [&] {
        DiskRow d;
        return LoadSmartDisk(disk, d);
    });
}

bool BoardDriver::SmartStatus(Call call, int disk, int& status) {
    return Ask(call, [&] {
        DiskRow d;
        if (!LoadSmartDisk(disk, d))
            return false;
        status = d.smartStatus;
        return true;
    });
}

bool BoardDriver::SmartDataSector(Call call, int disk, Sector& data) {
    return Ask(call, [&] {
        DiskRow d;
        if (!LoadSmartDisk(disk, d))
            return false;
        data = d.smartData;
        return true;
    });
}

bool BoardDriver::SmartThresholdSector(Call call, int disk, Sector& thresholds) {
    return Ask(call, [&] {
        DiskRow d;
        if (!LoadSmartDisk(disk, d))
            return false;
        thresholds = d.smartThresholds;
        return true;
    });
}

// Uses the wider check on purpose: a disk without SMART succeeds with 0 and 0, which is how a
// caller can tell.
bool BoardDriver::SmartVersion(Call call, int disk, int& version, int& revision) {
    return Ask(call, [&] {
        DiskRow d;
        if (!LoadAnsweringDisk(disk, d))
            return false;
        version = d.smartVersion;
        revision = d.smartRevision;
        return true;
    });
}

bool BoardDriver::DevWordRead(int word, std::uint32_t& value) {
    if (word < 0 || word >= kDevWordCount)
        return false;
    return Ask(Call::QVDevWordRead, [&] {
        std::uint16_t w = 0;
        if (!m_store.LoadDevWord(word, w))
            return false;
        // The stored word has 16 bits, so the upper half of value becomes 0.
        value = w;
        return true;
    });
}

bool BoardDriver::DevWordWrite(int word, std::uint32_t value) {
    if (word < 0 || word >= kDevWordCount)
        return false;
    // The upper half is dropped without an error: 0x12345 is stored as 0x2345.
    return Act(Call::QVDevWordWrite,
               [&] { return m_store.SaveDevWord(word, static_cast<std::uint16_t>(value & 0xFFFF)); });
}

// Unlike the other drivers, this one has no presence flag, so the body itself has no reason to
// refuse.
bool BoardDriver::OpenBacklight() {
    return Ask(Call::GetBLDrvHandle, [] { return true; });
}

bool BoardDriver::CloseBacklight() {
    return Ask(Call::CloseBLDrvHandle, [] { return true; });
}

bool BoardDriver::BacklightControl(int on) {
    return Act(Call::SetBLControl, [&] {
        BoardRow b;
        // The board row also holds the driver version, presence flags, reset mask and tone count;
        // loading it before the save keeps them.
        if (!m_store.LoadBoard(b))
            return false;
        b.blControl = Bit(on);
        ++b.blCalls;
        b.blLastUnixMs = m_store.NowUnixMs();
        return m_store.SaveBoard(b);
    });
}

} // namespace qv::sim
