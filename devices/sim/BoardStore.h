#pragma once
// board.db: the tables of the simulated board, their rows, and the transactions every operation
// runs in. A due watchdog expiry is settled at the start of every transaction, with the time it
// really happened, so the board behaves as if the hardware had acted at that moment.
#include "BoardTypes.h"
#include "Call.h"
#include "Clock.h"
#include "StretchRows.h"
#include "WatchdogCountdown.h"
#include "platform/sqlite/Db.h"
#include "platform/sqlite/WalStamp.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv::sim {

class BoardStore {
public:
    BoardStore(std::string path, const Clock& clock);

    // Opens the database, creates and fills it when new, and stops a watchdog left running by
    // an earlier boot of the machine.
    bool Open();
    bool IsOpen() const { return m_db.IsOpen(); }
    const std::string& Path() const { return m_path; }
    std::string Folder() const;
    const std::string& Error() const { return m_db.Error(); }
    const Clock& TheClock() const { return m_clock; }
    std::int64_t NowMs() const { return m_clock.MonotonicMs(); }
    std::int64_t NowUnixMs() const { return m_clock.UnixMs(); }

    // Runs body (returning bool) in a read transaction; false on a database error or when body
    // returns false.
    template <class F> bool Read(F&& body) {
        if (m_stretchDepth > 0)
            return ReadInStretch(body);
        if (!BeginRead())
            return false;
        return Finish(body());
    }
    // Runs body in a write transaction (other writers wait, under the stores' busy policy:
    // platform/sqlite/Db.h). A stretch's reading ends first.
    template <class F> bool Write(F&& body) {
        const bool stretch = m_stretchDepth > 0;
        EndStretchRead();
        if (!stretch)
            DropRows();
        m_writeThrough = stretch;
        const bool ok = BeginWrite() && Finish(body());
        m_writeThrough = false;
        return ok;
    }

    // A stretch of one poll (the board interface's BeginPoll to EndPoll, nestable). Its reads
    // share one reading, begun at the first of them, and a row read in it is not read again. A
    // write ends the reading first, and so does a countdown that runs out meanwhile, whose expiry
    // is settled before a row it changes is read (ExpirySettled); EndStretch ends it too. The rows read are
    // kept, brought up to date by the stretch's own writes, while the board proves itself unchanged by anyone
    // else: a reading begins with the WAL index's header (WalStamp.h), and when it is the one the rows were
    // proven at, nothing was committed since and the rows are the board as it is: the reading needs no
    // transaction until it asks for a row not kept. Otherwise it is a read transaction, in which PRAGMA
    // data_version tells whether another connection has committed since the rows were read, and if so they
    // are dropped. So every read sees the board as it is, and a change another process makes is seen by the
    // next reading. The countdown is not a row: it is read from its shared record at every access.
    void BeginStretch() { ++m_stretchDepth; }
    void EndStretch();
    bool InStretchRead() const { return m_stretchRead; }

    // Rows, inside a transaction.
    bool IsFailing(Call call);
    bool FailingCalls(std::vector<std::string>& names);
    bool SetFailing(Call call, bool failing);
    bool ClearFailing();

    bool LoadChannel(int channel, ChannelRow& row);
    bool SaveChannel(int channel, const ChannelRow& row);
    // Saves the row with its event latched when the channel's condition now holds.
    bool SaveChannelLatching(int channel, ChannelRow row);
    // Clears a latched event; one whose condition still holds latches again at once, as the
    // hardware's latch would. Clearing the watchdog's event also clears its timeout.
    bool ClearLatch(int channel);
    // The watchdog's row with its countdown (WatchdogCountdown.h); a save's countdown reaches the
    // shared record when its transaction commits.
    bool LoadWatchdog(WatchdogRow& row);
    bool SaveWatchdog(const WatchdogRow& row);
    // A reload in the shared countdown alone, outside any write transaction: false when it must
    // go through a write instead (the countdown ran out and its expiry is to be settled, or the
    // board keeps its countdown in its row).
    bool ReloadCountdown(int seconds);
    bool LoadOutput(OutputId id, OutputRow& row);
    bool SaveOutput(OutputId id, const OutputRow& row);
    bool LoadBoard(BoardRow& row);
    bool SaveBoard(const BoardRow& row);
    bool LoadMirror(MirrorRow& row);
    bool SaveMirror(const MirrorRow& row);
    bool LoadDisk(int disk, DiskRow& row);
    bool SaveDisk(int disk, const DiskRow& row);
    bool LoadDevWord(int word, std::uint16_t& value);
    bool SaveDevWord(int word, std::uint16_t value);
    bool LoadDevWords(std::array<std::uint16_t, kDevWordCount>& words);
    bool AddTone(int frequency, int durationMs);
    bool LoadTones(std::vector<ToneRow>& tones);

    // Replaces every row by its default (inside a write transaction).
    bool WriteDefaults();

private:
    bool FollowFile();
    // A body that met a countdown run out (ExpirySettled) is run again after the expiry is
    // written; once only, since the countdown then stands stopped.
    template <class F> bool ReadInStretch(F&& body) {
        for (int attempt = 0;; ++attempt) {
            if (!BeginStretchRead())
                return false;
            const bool ok = body();
            if (std::exchange(m_expiryDue, false)) {
                EndStretchRead();
                if (attempt > 0 || !Write([] { return true; }))
                    return false;
                continue;
            }
            if (!m_db.Failed())
                return ok;
            EndStretchRead();
            return false;
        }
    }
    bool BeginStretchRead();
    // The read transaction of a stretch's reading, with the rows kept proven or dropped.
    bool BeginStretchTransaction();
    // Before a query in a stretch's reading answered so far from the rows kept: its transaction.
    bool StretchQuery();
    void EndStretchRead();
    // The rows kept still hold (nothing committed by another connection since), else dropped;
    // false when that cannot be asked.
    bool CheckRows();
    // In a stretch's reading, the rows an expiry changes (SettleDueWatchdog: the watchdog's, its
    // event's channel, the lamp and alarm outputs) are answered only while the countdown has not
    // run out: false when it has (m_expiryDue then tells the reading to write the expiry first).
    // The other rows read the same either way, so their calls ask no clock.
    bool ExpirySettled();
    void DropRows();
    // Begins a read transaction with a due expiry settled.
    bool BeginRead();
    bool BeginWrite();
    bool Finish(bool ok);
    bool SettleDueWatchdog();
    // A row of the table that holds Row (BoardTables), by its id.
    template <class Row> bool LoadRow(int id, Row& row);
    template <class Row> bool SaveRow(int id, const Row& row);
    bool CreateOrUpgrade();
    bool CheckBoot();
    // The shared countdown is this board file's.
    bool CountdownInUse() const;
    void OverlayCountdown(WatchdogRow& row);
    // At the end of a write transaction: the countdown it saved, when it committed; the lock freed.
    bool LockCountdown();
    void EndCountdownWrite(bool committed);

    std::string m_path;
    const Clock& m_clock;
    sqlite::Db m_db;
    std::chrono::steady_clock::time_point m_lastFollow{};
    int m_stretchDepth = 0;
    bool m_stretchRead = false;                // a stretch's reading is under way
    bool m_stretchTransaction = false;         // and its read transaction is open
    bool m_expiryDue = false;                  // a read in it met a countdown run out
    bool m_writeThrough = false;               // a stretch's write: what it saves is kept
    StretchRows m_rows;                        // the rows known
    std::optional<std::int64_t> m_rowsVersion; // data_version of the reading they are from
    sqlite::WalStamp m_walStamp;
    std::optional<sqlite::WalStamp::Header> m_rowsStamp; // the header at which they were last proven
    WatchdogCountdown m_countdown;
    dev_t m_device = 0; // board.db as opened
    ino_t m_inode = 0;
    bool m_countdownLocked = false;                // by the write transaction under way
    std::optional<WatchdogRow> m_countdownToWrite; // saved by it
};

} // namespace qv::sim
