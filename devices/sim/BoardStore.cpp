#include "BoardStore.h"

#include "BoardDefaults.h"
#include "BoardStatements.h"
#include "BoardTables.h"
#include "WatchdogRule.h"
#include "devices/common/ChannelTable.h"
#include "platform/sqlite/Query.h"

#include <fstream>
#include <sys/stat.h>
#include <utility>

namespace qv::sim {
namespace {

using sqlite::Query;

// 2: the SMART sectors are held in the drive's layout (12-byte entries), no longer the records'.
constexpr int kSchemaVersion = 2;

std::string BootId() {
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    return id;
}

} // namespace

BoardStore::BoardStore(std::string path, const Clock& clock) : m_path(std::move(path)), m_clock(clock) {}

std::string BoardStore::Folder() const {
    const auto slash = m_path.rfind('/');
    return slash == std::string::npos ? "." : m_path.substr(0, slash);
}

// A lock another process holds on the board is waited for under the stores' busy policy, the
// races of connections opening and closing at once included.
bool BoardStore::Open() {
    DropRows();
    EndCountdownWrite(false);
    m_walStamp.Detach(); // the mapping goes with the connection
    if (!m_db.Open(m_path))
        return false;
    struct stat st {};
    if (::stat(m_path.c_str(), &st) == 0) {
        m_device = st.st_dev;
        m_inode = st.st_ino;
    }
    if (!m_countdown.IsOpen())
        m_countdown.Open(m_path); // without it the row keeps the countdown
    if (!m_db.Run("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") || !LockCountdown() ||
        m_db.Begin(true) != SQLITE_DONE) {
        EndCountdownWrite(false);
        m_db.Close();
        return false;
    }
    bool ok = CreateOrUpgrade() && CheckBoot();
    if (ok && m_countdown.IsOpen() && !CountdownInUse() && !m_countdownToWrite) {
        WatchdogRow w; // a record of no board, or of another board file: it starts from the row
        ok = LoadWatchdog(w) && SaveWatchdog(w);
    }
    if (!ok || m_db.Commit() != SQLITE_DONE) {
        m_db.Rollback();
        EndCountdownWrite(false);
        m_db.Close();
        return false;
    }
    EndCountdownWrite(true);
    m_walStamp.Attach(m_db.Handle()); // without it every reading is a transaction
    return true;
}

// The statements are prepared once the schema is there, before the defaults need them.
bool BoardStore::CreateOrUpgrade() {
    sqlite3_stmt* stmt = nullptr;
    int rc = m_db.PrepareOnce("PRAGMA user_version", &stmt);
    const int version = rc == SQLITE_OK && m_db.Step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    if (version < 0) {
        m_db.Fail("cannot read the board's version: " + m_db.Message());
        return false;
    }
    if (version == kSchemaVersion)
        return m_db.Prepare(BoardStatements());
    // A board from another build of the simulator starts again from the factory state.
    return m_db.Run(DropAllSql().c_str()) && m_db.Run(SchemaSql().c_str()) &&
           m_db.Prepare(BoardStatements()) && WriteDefaults() &&
           m_db.Run(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
}

bool BoardStore::CheckBoot() {
    const std::string boot = BootId();
    std::string stored;
    {
        Query q(m_db, BoardSql::BootIdLoad);
        if (q.Next())
            stored = q.Text(0);
    }
    if (stored == boot)
        return !m_db.Failed();
    // The machine was switched off since: the monotonic clock started again and the hardware
    // watchdog came up stopped.
    WatchdogRow w;
    if (!LoadWatchdog(w))
        return false;
    StopWatchdog(w);
    w.deadlineMs = 0;
    w.lastReloadMs = 0;
    return SaveWatchdog(w) && Query(m_db, BoardSql::BootIdSave).Bind(1, boot).Run();
}

// A board.db replaced under a running program (a restored copy, a new one after a delete) is
// opened anew. A stat at most twice a second, so a driver call stays cheap.
bool BoardStore::FollowFile() {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastFollow < std::chrono::milliseconds(500))
        return true;
    m_lastFollow = now;
    if (!m_db.IsOpen() || m_db.StillAtPath())
        return true;
    m_walStamp.Detach();
    m_db.Close();
    return Open();
}

bool BoardStore::BeginRead() {
    if (!FollowFile() || !m_db.IsOpen())
        return false;
    if (m_db.Begin(false) != SQLITE_DONE)
        return false;
    WatchdogRow w;
    if (!LoadWatchdog(w)) {
        Finish(false);
        return false;
    }
    if (!WatchdogDue(w, NowMs()))
        return true;
    // The expiry must be written once; do it in a write transaction and read on after it.
    m_db.Rollback();
    if (!BeginWrite() || !Finish(true))
        return false;
    return m_db.Begin(false) == SQLITE_DONE;
}

bool BoardStore::BeginStretchRead() {
    if (m_stretchRead)
        return true;
    if (!FollowFile() || !m_db.IsOpen())
        return false;
    if (m_rowsStamp && m_rows.watchdog && m_walStamp.Read() == m_rowsStamp)
        m_stretchRead = true; // nothing committed since the rows were proven: they are the board
    else if (!BeginStretchTransaction())
        return false;
    WatchdogRow w;
    if (LoadWatchdog(w))
        return true;
    EndStretchRead();
    if (!std::exchange(m_expiryDue, false))
        return false;
    // The expiry must be written once: a write of the stretch, then a reading after it.
    return Write([] { return true; }) && BeginStretchRead();
}

// The header is read before the transaction takes its snapshot, so a commit between the two
// shows as a change at the next reading, never as none.
bool BoardStore::BeginStretchTransaction() {
    const std::optional<sqlite::WalStamp::Header> stamp = m_walStamp.Read();
    if (m_db.Begin(false) != SQLITE_DONE)
        return false;
    m_stretchRead = true;
    m_stretchTransaction = true;
    if (!CheckRows()) {
        EndStretchRead();
        return false;
    }
    m_rowsStamp = stamp;
    return true;
}

// A row not kept, asked for in a reading begun from the rows alone: what another connection
// committed since the reading began may show from here on, as it would have in a transaction
// begun at that first read.
bool BoardStore::StretchQuery() {
    return !m_stretchRead || m_stretchTransaction || BeginStretchTransaction();
}

void BoardStore::EndStretchRead() {
    if (!m_stretchRead)
        return;
    m_stretchRead = false;
    if (std::exchange(m_stretchTransaction, false))
        Finish(true);
}

bool BoardStore::CheckRows() {
    Query q(m_db, BoardSql::DataVersion);
    if (!q.Next())
        return false;
    const std::int64_t version = q.Int64(0);
    if (m_rowsVersion != version) {
        DropRows();
        m_rowsVersion = version;
    }
    return true;
}

void BoardStore::DropRows() {
    m_rows = StretchRows{};
    m_rowsVersion.reset();
    m_rowsStamp.reset();
}

void BoardStore::EndStretch() {
    if (m_stretchDepth == 0)
        return;
    if (--m_stretchDepth == 0)
        EndStretchRead();
}

bool BoardStore::BeginWrite() {
    if (!FollowFile() || !m_db.IsOpen())
        return false;
    if (!LockCountdown())
        return false;
    if (m_db.Begin(true) != SQLITE_DONE) {
        EndCountdownWrite(false);
        return false;
    }
    if (!SettleDueWatchdog()) {
        Finish(false);
        return false;
    }
    return true;
}

// A body that refuses a call has written nothing, so what the transaction holds (a settled
// expiry) is kept; only a database error rolls back, and then the rows kept may not hold.
bool BoardStore::Finish(bool ok) {
    if (m_db.Failed() || m_db.Commit() != SQLITE_DONE) {
        m_db.Rollback();
        m_db.ClearFailure();
        DropRows();
        EndCountdownWrite(false);
        return false;
    }
    EndCountdownWrite(true);
    return ok;
}

bool BoardStore::LockCountdown() {
    if (!m_countdown.IsOpen() || m_countdownLocked)
        return true;
    m_countdownLocked = m_countdown.Lock();
    return m_countdownLocked;
}

void BoardStore::EndCountdownWrite(bool committed) {
    if (committed && m_countdownToWrite && m_countdownLocked)
        m_countdown.Write(*m_countdownToWrite, m_device, m_inode);
    m_countdownToWrite.reset();
    if (m_countdownLocked) {
        m_countdownLocked = false;
        m_countdown.Unlock();
    }
}

bool BoardStore::CountdownInUse() const {
    return m_countdown.IsOpen() && m_countdown.BelongsTo(m_device, m_inode);
}

// Inside a write that saved the watchdog its row is the newest; otherwise the shared record is.
void BoardStore::OverlayCountdown(WatchdogRow& row) {
    if (!m_countdownToWrite && CountdownInUse())
        m_countdown.ReadInto(row);
}

bool BoardStore::ReloadCountdown(int seconds) {
    if (m_countdownLocked || !CountdownInUse() || !m_countdown.Lock())
        return false;
    bool done = false;
    if (CountdownInUse()) { // still, under the lock
        WatchdogRow w;
        m_countdown.ReadInto(w);
        const std::int64_t now = NowMs();
        if (!WatchdogDue(w, now)) {
            ReloadWatchdog(w, seconds, now);
            m_countdown.Write(w, m_device, m_inode);
            done = true;
        }
    }
    m_countdown.Unlock();
    return done;
}

bool BoardStore::SettleDueWatchdog() {
    WatchdogRow w;
    if (!LoadWatchdog(w))
        return false;
    const WatchdogExpiry e = SettleWatchdog(w, NowMs(), NowUnixMs());
    if (!e.expired)
        return true;
    if (!SaveWatchdog(w))
        return false;
    ChannelRow ch;
    if (!LoadChannel(kWatchdogChannel, ch))
        return false;
    ch.latched = 1;
    if (!SaveChannel(kWatchdogChannel, ch))
        return false;
    const std::int64_t atUnixMs = NowUnixMs() - (NowMs() - e.atMs);
    for (auto [on, id] : {std::pair{e.lamp, OutputId::Lamp}, std::pair{e.alarm, OutputId::Alarm}}) {
        if (!on)
            continue;
        OutputRow o;
        if (!LoadOutput(id, o))
            return false;
        o.level = 1;
        o.lastKind = WriteKind::Watchdog;
        o.lastWriteUnixMs = atUnixMs;
        if (!SaveOutput(id, o))
            return false;
    }
    return true;
}

bool BoardStore::WriteDefaults() {
    DropRows(); // every table emptied, the faults too; the rows saved below are kept again
    if (!m_db.Run(DeleteRowsSql().c_str()))
        return false;
    for (int c = 0; c < kChannelCount; ++c)
        if (!SaveChannel(c, DefaultChannel(c)))
            return false;
    for (OutputId id : {OutputId::Dout, OutputId::Lamp, OutputId::Alarm})
        if (!SaveOutput(id, OutputRow{}))
            return false;
    for (int d = 0; d < kDiskCount; ++d)
        if (!SaveDisk(d, DefaultDisk(d)))
            return false;
    for (int w = 0; w < kDevWordCount; ++w)
        if (!SaveDevWord(w, 0))
            return false;
    return SaveWatchdog(WatchdogRow{}) && SaveBoard(BoardRow{}) && SaveMirror(MirrorRow{});
}

} // namespace qv::sim
