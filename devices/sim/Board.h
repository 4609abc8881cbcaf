#pragma once
// The simulated board seen from outside the drivers: what qvsim and tests read and change.
// One Board is one connection to board.db; keep it to one thread. The device libraries use
// Board::ForThread, one board per thread and file, kept for the life of the thread.
#include "BoardDriver.h"
#include "BoardStore.h"
#include "BoardTypes.h"
#include "Call.h"
#include "Clock.h"
#include "SmartSector.h"

#include <optional>
#include <string>
#include <string_view>

namespace qv::sim {

class Board {
public:
    // Opens (and when new, creates) the board at path. Check IsOpen.
    explicit Board(std::string path = DefaultPath(), const Clock& clock = ProcessClock());
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // board.db in the state folder.
    static std::string DefaultPath();
    // The calling thread's board at path, opened at first use; null when it cannot be opened.
    static Board* ForThread(const std::string& path);

    bool IsOpen() const { return m_store.IsOpen(); }
    const std::string& Error() const { return m_store.Error(); }
    const std::string& Path() const { return m_store.Path(); }
    BoardDriver& Driver() { return m_driver; }

    // The whole board at one moment, a due watchdog expiry settled first.
    std::optional<BoardSnapshot> Snapshot();
    // Back to the factory state: readings, limits, latches, outputs, watchdog, disks, device
    // memory, faults and the records of tones.
    bool Reset();

    // Readings of channels 0..8 and their limits; temperatures have an upper limit only, so
    // lower is ignored for them. A reading outside its limits latches its event.
    bool SetValue(int channel, int value);
    bool SetLimits(int channel, int upper, int lower);
    // Events 0..14 by hand. Clearing leaves the event latched while its condition still holds.
    bool RaiseEvent(int channel);
    bool ClearEvent(int channel);
    bool ClearAllEvents();

    bool SetInput(int input, bool active); // input 1 or 2
    bool SetBacklightFailed(bool failed);

    // The mirror set: statuses and kinds are bytes (0..255), so unknown values can be shown.
    bool SetArrayStatus(int status);
    bool SetActiveDisk(int disk);
    bool SetDiskBusy(bool busy);
    bool SetDiskKind(int disk, int kind);
    bool SetDiskState(int disk, int state);

    // Disks 0 and 1.
    bool SetModel(int disk, std::string_view model); // at most 40 characters
    bool SetSmartVersion(int disk, int version, int revision);
    bool SetSmartStatus(int disk, int status);
    bool SetSmartSectors(int disk, const Sector& data, const Sector& thresholds);
    bool EditAttribute(int disk, int id, AttributeField field, std::uint64_t value);

    bool SetDevWord(int word, std::uint16_t value);

    // Faults.
    bool SetDriverPresent(bool present);
    bool SetDriverVersion(int major, int minor);
    bool SetMirrorPresent(bool present);
    bool SetSmartPresent(bool present);
    bool SetCallFailing(Call call, bool failing);
    bool ClearFailingCalls();

private:
    bool ChangeChannel(int channel, int ChannelRow::*field, int value);
    template <class F> bool ChangeDisk(int disk, F&& change);

    BoardStore m_store;
    BoardDriver m_driver;
};

} // namespace qv::sim
