#include "BoardStore.h"

#include "BoardDefaults.h"
#include "BoardTables.h"
#include "ChannelTable.h"
#include "WatchdogRule.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace qv::sim {
namespace {

// 2: the SMART sectors are held in the drive's layout (12-byte entries), no longer the records'.
constexpr int kSchemaVersion = 2;
constexpr int kBusyTimeoutMs = 2000;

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

// SQLite reports some races of connections opening and closing at once (the journal-mode switch,
// the last connection's checkpoint) as busy without waiting, so a busy open is tried again for a
// while before the board counts as unavailable.
bool BoardStore::Open() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs * 2);
    for (int attempt = 0;; ++attempt) {
        if (OpenOnce())
            return true;
        if (!m_db.FailedBusy() || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + attempt % 20));
    }
}

bool BoardStore::OpenOnce() {
    if (!m_db.Open(m_path, kBusyTimeoutMs))
        return false;
    if (!m_db.Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;")) {
        m_db.Close();
        return false;
    }
    if (!Query(m_db, "BEGIN IMMEDIATE").Run()) {
        m_db.Close();
        return false;
    }
    const bool ok = CreateOrUpgrade() && CheckBoot();
    if (!ok || !Query(m_db, "COMMIT").Run()) {
        m_db.Exec("ROLLBACK");
        m_db.Close();
        return false;
    }
    return true;
}

bool BoardStore::CreateOrUpgrade() {
    int version = 0;
    {
        Query q(m_db, "PRAGMA user_version");
        if (q.Next())
            version = q.Int(0);
    }
    if (m_db.Failed())
        return false;
    if (version == kSchemaVersion)
        return true;
    // A board from another build of the simulator starts again from the factory state.
    return m_db.Exec(DropAllSql().c_str()) && m_db.Exec(SchemaSql().c_str()) && WriteDefaults() &&
           m_db.Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
}

bool BoardStore::CheckBoot() {
    const std::string boot = BootId();
    std::string stored;
    {
        Query q(m_db, "SELECT value FROM meta WHERE key = 'boot_id'");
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
    return SaveWatchdog(w) &&
           Query(m_db, "INSERT OR REPLACE INTO meta(key, value) VALUES('boot_id', ?1)").Bind(1, boot).Run();
}

bool BoardStore::BeginRead() {
    if (!m_db.IsOpen())
        return false;
    if (!Query(m_db, "BEGIN").Run()) {
        m_db.ClearFailure();
        return false;
    }
    WatchdogRow w;
    if (!LoadWatchdog(w)) {
        Finish(false);
        return false;
    }
    if (!WatchdogDue(w, NowMs()))
        return true;
    // The expiry must be written once; do it in a write transaction and read on after it.
    Query(m_db, "ROLLBACK").Run();
    if (!Write([] { return true; }))
        return false;
    if (!Query(m_db, "BEGIN").Run()) {
        m_db.ClearFailure();
        return false;
    }
    return true;
}

bool BoardStore::BeginWrite() {
    if (!m_db.IsOpen())
        return false;
    if (!Query(m_db, "BEGIN IMMEDIATE").Run()) {
        m_db.ClearFailure();
        return false;
    }
    if (!SettleDueWatchdog()) {
        Finish(false);
        return false;
    }
    return true;
}

// A body that refuses a call has written nothing, so what the transaction holds (a settled
// expiry) is kept; only a database error rolls back.
bool BoardStore::Finish(bool ok) {
    if (m_db.Failed()) {
        m_db.Exec("ROLLBACK");
        m_db.ClearFailure();
        return false;
    }
    if (!Query(m_db, "COMMIT").Run()) {
        m_db.Exec("ROLLBACK");
        m_db.ClearFailure();
        return false;
    }
    return ok;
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
    if (!m_db.Exec(DeleteRowsSql().c_str()))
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
