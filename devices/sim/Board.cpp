/*
 * Reads and changes the rows of the simulated board kept in a BoardStore. A setter checks its
 * arguments where they have a range, then loads a row, changes it and saves it inside one Write; a
 * false from any step ends the work as a failure. Setters that touch a channel's reading, limits
 * or latch save it through SaveChannelLatching, so events follow from the new row. Snapshot
 * gathers the rows inside one Read and adds the log files afterwards. ForThread hands the device
 * libraries a board of their own for each thread.
 */
#include "Board.h"

#include "LineLog.h"
#include "devices/common/ChannelTable.h"
#include "platform/StateDir.h"

#include <memory>
#include <vector>

namespace qv::sim {
namespace {

bool IsByte(int v) {
    return v >= 0 && v <= 255;
}
// Narrower than IsChannel: readings with limits are channels 0..8, while events go up to 14.
bool IsReading(int ch) {
    return ch >= 0 && ch < kReadingCount;
}
bool IsChannel(int ch) {
    return ch >= 0 && ch < kChannelCount;
}
bool IsDisk(int d) {
    return d >= 0 && d < kDiskCount;
}

} // namespace

// The driver works on m_store, which is declared first and so is made before it and destroyed
// after it. The result of Open is not looked at here, so the caller must ask IsOpen.
Board::Board(std::string path, const Clock& clock) : m_store(std::move(path), clock), m_driver(m_store) {
    m_store.Open();
}

std::string Board::DefaultPath() {
    return qv::StatePath("board.db");
}

// Paths are compared as text, so two spellings of one file give two boards. The pointer belongs to
// this thread's list: do not delete it, hand it to another thread or keep it past the thread's
// end.
Board* Board::ForThread(const std::string& path) {
    // Holds pointers so that a board stays at its address when the list grows and earlier callers'
    // pointers remain good.
    thread_local std::vector<std::unique_ptr<Board>> boards;
    for (auto& b : boards)
        if (b->Path() == path)
            return b.get();
    auto board = std::make_unique<Board>(path, ProcessClock());
    if (!board->IsOpen())
        return nullptr; // not kept: the next call tries again
    boards.push_back(std::move(board));
    return boards.back().get();
}

std::optional<BoardSnapshot> Board::Snapshot() {
    BoardSnapshot s;
    // The times and rows are read within one Read so that they belong together. One load that
    // fails drops the whole snapshot, so a half-filled one is not returned.
    const bool ok = m_store.Read([&] {
        s.nowMs = m_store.NowMs();
        s.nowUnixMs = m_store.NowUnixMs();
        for (int c = 0; c < kChannelCount; ++c)
            if (!m_store.LoadChannel(c, s.channels[static_cast<size_t>(c)]))
                return false;
        for (OutputId id : {OutputId::Dout, OutputId::Lamp, OutputId::Alarm})
            if (!m_store.LoadOutput(id, s.outputs[static_cast<size_t>(id)]))
                return false;
        for (int d = 0; d < kDiskCount; ++d)
            if (!m_store.LoadDisk(d, s.disks[static_cast<size_t>(d)]))
                return false;
        return m_store.LoadWatchdog(s.watchdog) && m_store.LoadBoard(s.board) &&
               m_store.LoadMirror(s.mirror) && m_store.LoadDevWords(s.devWords) &&
               m_store.FailingCalls(s.failingCalls) && m_store.LoadTones(s.tones);
    });
    if (!ok)
        return std::nullopt;
    s.toneCount = s.board.toneCount;
    // The logs are files in the store's folder, read after the Read has ended, so they can be
    // slightly newer than the rows above.
    const std::string folder = m_store.Folder();
    s.toneLog = ReadLineLog(folder + "/tones.log", kLogHistory, &s.toneLogCount);
    s.powerLog = ReadLineLog(folder + "/power.log", kLogHistory, &s.powerLogCount);
    return s;
}

bool Board::Reset() {
    return m_store.Write([&] { return m_store.WriteDefaults(); });
}

// The member pointer picks the field, so a reading, an input and a latch set by hand share one
// path. The channel is not checked here; callers do that or pass a constant.
bool Board::ChangeChannel(int channel, int ChannelRow::*field, int value) {
    return m_store.Write([&] {
        ChannelRow r;
        if (!m_store.LoadChannel(channel, r))
            return false;
        r.*field = value;
        return m_store.SaveChannelLatching(channel, r);
    });
}

bool Board::SetValue(int channel, int value) {
    return IsReading(channel) && ChangeChannel(channel, &ChannelRow::value, value);
}

// For a temperature the lower limit is neither compared nor stored, and the row keeps the one it
// had. For the others equal limits are allowed, and upper 100 with lower 200 is refused.
bool Board::SetLimits(int channel, int upper, int lower) {
    if (!IsReading(channel))
        return false;
    const bool temperature = ChannelAt(channel).kind == ChannelKind::Temperature;
    if (!temperature && upper < lower)
        return false;
    return m_store.Write([&] {
        ChannelRow r;
        if (!m_store.LoadChannel(channel, r))
            return false;
        r.upper = upper;
        if (!temperature)
            r.lower = lower;
        // One save for both limits, so the reading is judged once against the new pair and not
        // against a mix of new and old.
        return m_store.SaveChannelLatching(channel, r);
    });
}

// Sets only the latch; the channel's value and limits stay as they are.
bool Board::RaiseEvent(int channel) {
    return IsChannel(channel) && ChangeChannel(channel, &ChannelRow::latched, 1);
}

bool Board::ClearEvent(int channel) {
    return IsChannel(channel) && m_store.Write([&] { return m_store.ClearLatch(channel); });
}

// Stops at the first channel that fails and returns false. A latch whose condition still holds is
// no such failure by itself.
bool Board::ClearAllEvents() {
    return m_store.Write([&] {
        for (int c = 0; c < kChannelCount; ++c)
            if (!m_store.ClearLatch(c))
                return false;
        return true;
    });
}

bool Board::SetInput(int input, bool active) {
    // The two inputs are neighbouring channels: input 1 is kInput1Channel + 0 and input 2 is
    // kInput1Channel + 1. The bool is stored as 1 or 0.
    return (input == 1 || input == 2) &&
           ChangeChannel(kInput1Channel + input - 1, &ChannelRow::value, active);
}

bool Board::SetBacklightFailed(bool failed) {
    return ChangeChannel(kBacklightChannel, &ChannelRow::value, failed);
}

// The range is checked before the Write, so a refused value leaves the store untouched. The row is
// loaded first because the save writes all of it, and the active disk and busy flag must survive.
bool Board::SetArrayStatus(int status) {
    return IsByte(status) && m_store.Write([&] {
        MirrorRow m;
        if (!m_store.LoadMirror(m))
            return false;
        m.arrayStatus = status;
        return m_store.SaveMirror(m);
    });
}

bool Board::SetActiveDisk(int disk) {
    return IsByte(disk) && m_store.Write([&] {
        MirrorRow m;
        if (!m_store.LoadMirror(m))
            return false;
        m.activeDisk = disk;
        return m_store.SaveMirror(m);
    });
}

bool Board::SetDiskBusy(bool busy) {
    return m_store.Write([&] {
        MirrorRow m;
        if (!m_store.LoadMirror(m))
            return false;
        m.busy = busy;
        return m_store.SaveMirror(m);
    });
}

// The three steps are joined by &&, so a change that returns false skips the save and the stored
// disk stays as it was. That is why each change returns a bool, even one that cannot fail.
template <class F> bool Board::ChangeDisk(int disk, F&& change) {
    return IsDisk(disk) && m_store.Write([&] {
        DiskRow d;
        return m_store.LoadDisk(disk, d) && change(d) && m_store.SaveDisk(disk, d);
    });
}

bool Board::SetDiskKind(int disk, int kind) {
    return IsByte(kind) && ChangeDisk(disk, [&](DiskRow& d) {
               d.kind = kind;
               return true;
           });
}

bool Board::SetDiskState(int disk, int state) {
    return IsByte(state) && ChangeDisk(disk, [&](DiskRow& d) {
               d.state = state;
               return true;
           });
}

// The inner call is qualified because the plain name would find this member and not the function
// that edits the identify sector.
bool Board::SetModel(int disk, std::string_view model) {
    return model.size() <= QV_MODEL_LENGTH &&
           ChangeDisk(disk, [&](DiskRow& d) { return qv::sim::SetModel(d.identify, model); });
}

bool Board::SetSmartVersion(int disk, int version, int revision) {
    return IsByte(version) && IsByte(revision) && ChangeDisk(disk, [&](DiskRow& d) {
               d.smartVersion = version;
               d.smartRevision = revision;
               return true;
           });
}

bool Board::SetSmartStatus(int disk, int status) {
    return ChangeDisk(disk, [&](DiskRow& d) {
        d.smartStatus = status;
        return true;
    });
}

// Both sectors go into one save, so the attributes are not stored beside thresholds from another
// set.
bool Board::SetSmartSectors(int disk, const Sector& data, const Sector& thresholds) {
    return ChangeDisk(disk, [&](DiskRow& d) {
        d.smartData = data;
        d.smartThresholds = thresholds;
        return true;
    });
}

// The edit gets both sectors of the loaded row. When it returns false, nothing of it is saved.
bool Board::EditAttribute(int disk, int id, AttributeField field, std::uint64_t value) {
    return ChangeDisk(disk, [&](DiskRow& d) {
        return qv::sim::EditAttribute(d.smartData, d.smartThresholds, id, field, value);
    });
}

// A word is replaced whole, so unlike the row setters this one has nothing to load first.
bool Board::SetDevWord(int word, std::uint16_t value) {
    return word >= 0 && word < kDevWordCount &&
           m_store.Write([&] { return m_store.SaveDevWord(word, value); });
}

namespace {

// Here change returns nothing, unlike in ChangeDisk: it cannot refuse, and only a failing load or
// save gives false. Loading the row first keeps its other settings.
template <class F> bool ChangeBoardRow(BoardStore& store, F&& change) {
    return store.Write([&] {
        BoardRow b;
        if (!store.LoadBoard(b))
            return false;
        change(b);
        return store.SaveBoard(b);
    });
}

} // namespace

bool Board::SetDriverPresent(bool present) {
    return ChangeBoardRow(m_store, [&](BoardRow& b) { b.driverPresent = present; });
}

// Both numbers go into one save, so a new major is not stored with the old minor.
bool Board::SetDriverVersion(int major, int minor) {
    return ChangeBoardRow(m_store, [&](BoardRow& b) {
        b.versionMajor = major;
        b.versionMinor = minor;
    });
}

bool Board::SetMirrorPresent(bool present) {
    return ChangeBoardRow(m_store, [&](BoardRow& b) { b.mirrorPresent = present; });
}

bool Board::SetSmartPresent(bool present) {
    return ChangeBoardRow(m_store, [&](BoardRow& b) { b.smartPresent = present; });
}

// The mark is for the call as a whole, not for one channel: marking GetVoltParam covers every
// voltage channel.
bool Board::SetCallFailing(Call call, bool failing) {
    return m_store.Write([&] { return m_store.SetFailing(call, failing); });
}

bool Board::ClearFailingCalls() {
    return m_store.Write([&] { return m_store.ClearFailing(); });
}

} // namespace qv::sim
