#include "BoardStore.h"

#include "BoardDefaults.h"
#include "ChannelTable.h"
#include "WatchdogRule.h"

#include <fstream>

namespace qv::sim {
namespace {

constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kSchema = R"sql(
CREATE TABLE channel(id INTEGER PRIMARY KEY, value INTEGER NOT NULL, upper INTEGER NOT NULL,
    lower INTEGER NOT NULL, mask INTEGER NOT NULL, latched INTEGER NOT NULL);
CREATE TABLE watchdog(id INTEGER PRIMARY KEY CHECK (id = 1), running INTEGER NOT NULL,
    period_s INTEGER NOT NULL, deadline_ms INTEGER NOT NULL, timeout INTEGER NOT NULL,
    mask_lamp INTEGER NOT NULL, mask_alarm INTEGER NOT NULL, mask_reset INTEGER NOT NULL,
    reloads INTEGER NOT NULL, last_reload_ms INTEGER NOT NULL, longest_gap_ms INTEGER NOT NULL,
    in_run INTEGER NOT NULL, expiries INTEGER NOT NULL, last_expiry_ms INTEGER NOT NULL,
    resets INTEGER NOT NULL, last_reset_unix_ms INTEGER NOT NULL);
CREATE TABLE output(id INTEGER PRIMARY KEY, level INTEGER NOT NULL, last_kind INTEGER NOT NULL,
    last_value INTEGER NOT NULL, writes INTEGER NOT NULL, last_write_unix_ms INTEGER NOT NULL);
CREATE TABLE board(id INTEGER PRIMARY KEY CHECK (id = 1), driver_present INTEGER NOT NULL,
    version_major INTEGER NOT NULL, version_minor INTEGER NOT NULL, mirror_present INTEGER NOT NULL,
    smart_present INTEGER NOT NULL, reset_mask INTEGER NOT NULL, bl_control INTEGER NOT NULL,
    bl_calls INTEGER NOT NULL, bl_last_unix_ms INTEGER NOT NULL, tone_count INTEGER NOT NULL);
CREATE TABLE mirror(id INTEGER PRIMARY KEY CHECK (id = 1), array_status INTEGER NOT NULL,
    active_disk INTEGER NOT NULL, busy INTEGER NOT NULL, standby_requests INTEGER NOT NULL,
    last_standby_arg INTEGER NOT NULL, last_standby_unix_ms INTEGER NOT NULL, ide_err INTEGER NOT NULL,
    ide_err_calls INTEGER NOT NULL);
CREATE TABLE disk(id INTEGER PRIMARY KEY, kind INTEGER NOT NULL, state INTEGER NOT NULL,
    identify BLOB NOT NULL, smart_version INTEGER NOT NULL, smart_revision INTEGER NOT NULL,
    smart_status INTEGER NOT NULL, smart_data BLOB NOT NULL, smart_thresholds BLOB NOT NULL);
CREATE TABLE devword(word INTEGER PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE fault(name TEXT PRIMARY KEY) WITHOUT ROWID;
CREATE TABLE tone(id INTEGER PRIMARY KEY, unix_ms INTEGER NOT NULL, frequency INTEGER NOT NULL,
    duration_ms INTEGER NOT NULL);
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
)sql";

constexpr const char* kDropAll = "DROP TABLE IF EXISTS channel; DROP TABLE IF EXISTS watchdog;"
                                 "DROP TABLE IF EXISTS output; DROP TABLE IF EXISTS board;"
                                 "DROP TABLE IF EXISTS mirror; DROP TABLE IF EXISTS disk;"
                                 "DROP TABLE IF EXISTS devword; DROP TABLE IF EXISTS fault;"
                                 "DROP TABLE IF EXISTS tone; DROP TABLE IF EXISTS meta;";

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

bool BoardStore::Open() {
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
    return m_db.Exec(kDropAll) && m_db.Exec(kSchema) && WriteDefaults() &&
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

bool BoardStore::IsFailing(Call call) {
    Query q(m_db, "SELECT 1 FROM fault WHERE name = ?1");
    q.Bind(1, std::string(CallName(call)));
    return q.Next();
}

bool BoardStore::FailingCalls(std::vector<std::string>& names) {
    names.clear();
    Query q(m_db, "SELECT name FROM fault ORDER BY name");
    while (q.Next())
        names.push_back(q.Text(0));
    return !m_db.Failed();
}

bool BoardStore::SetFailing(Call call, bool failing) {
    if (failing)
        return Query(m_db, "INSERT OR IGNORE INTO fault(name) VALUES(?1)")
            .Bind(1, std::string(CallName(call)))
            .Run();
    return Query(m_db, "DELETE FROM fault WHERE name = ?1").Bind(1, std::string(CallName(call))).Run();
}

bool BoardStore::ClearFailing() {
    return Query(m_db, "DELETE FROM fault").Run();
}

bool BoardStore::LoadChannel(int channel, ChannelRow& r) {
    Query q(m_db, "SELECT value, upper, lower, mask, latched FROM channel WHERE id = ?1");
    q.Bind(1, channel);
    if (!q.Next())
        return false;
    r = {q.Int(0), q.Int(1), q.Int(2), q.Int(3), q.Int(4)};
    return true;
}

bool BoardStore::SaveChannel(int channel, const ChannelRow& r) {
    return Query(m_db, "INSERT OR REPLACE INTO channel(id, value, upper, lower, mask, latched) "
                       "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(1, channel)
        .Bind(2, r.value)
        .Bind(3, r.upper)
        .Bind(4, r.lower)
        .Bind(5, r.mask)
        .Bind(6, r.latched)
        .Run();
}

bool BoardStore::SaveChannelLatching(int channel, ChannelRow row) {
    if (ChannelFailing(channel, row))
        row.latched = 1;
    return SaveChannel(channel, row);
}

bool BoardStore::ClearLatch(int channel) {
    ChannelRow r;
    if (!LoadChannel(channel, r))
        return false;
    r.latched = ChannelFailing(channel, r) ? 1 : 0;
    if (channel == kWatchdogChannel) {
        WatchdogRow w;
        if (!LoadWatchdog(w))
            return false;
        w.timeout = 0;
        if (!SaveWatchdog(w))
            return false;
    }
    return SaveChannel(channel, r);
}

bool BoardStore::LoadWatchdog(WatchdogRow& r) {
    Query q(m_db,
            "SELECT running, period_s, deadline_ms, timeout, mask_lamp, mask_alarm, mask_reset, reloads, "
            "last_reload_ms, longest_gap_ms, in_run, expiries, last_expiry_ms, resets, last_reset_unix_ms "
            "FROM watchdog WHERE id = 1");
    if (!q.Next())
        return false;
    r.running = q.Int(0);
    r.periodS = q.Int(1);
    r.deadlineMs = q.Int64(2);
    r.timeout = q.Int(3);
    r.maskLamp = q.Int(4);
    r.maskAlarm = q.Int(5);
    r.maskReset = q.Int(6);
    r.reloads = q.Int64(7);
    r.lastReloadMs = q.Int64(8);
    r.longestGapMs = q.Int64(9);
    r.inRun = q.Int(10);
    r.expiries = q.Int64(11);
    r.lastExpiryMs = q.Int64(12);
    r.resets = q.Int64(13);
    r.lastResetUnixMs = q.Int64(14);
    return true;
}

bool BoardStore::SaveWatchdog(const WatchdogRow& r) {
    return Query(m_db,
                 "INSERT OR REPLACE INTO watchdog(id, running, period_s, deadline_ms, timeout, mask_lamp, "
                 "mask_alarm, mask_reset, reloads, last_reload_ms, longest_gap_ms, in_run, expiries, "
                 "last_expiry_ms, resets, last_reset_unix_ms) "
                 "VALUES(1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)")
        .Bind(1, r.running)
        .Bind(2, r.periodS)
        .Bind(3, r.deadlineMs)
        .Bind(4, r.timeout)
        .Bind(5, r.maskLamp)
        .Bind(6, r.maskAlarm)
        .Bind(7, r.maskReset)
        .Bind(8, r.reloads)
        .Bind(9, r.lastReloadMs)
        .Bind(10, r.longestGapMs)
        .Bind(11, r.inRun)
        .Bind(12, r.expiries)
        .Bind(13, r.lastExpiryMs)
        .Bind(14, r.resets)
        .Bind(15, r.lastResetUnixMs)
        .Run();
}

bool BoardStore::LoadOutput(OutputId id, OutputRow& r) {
    Query q(m_db,
            "SELECT level, last_kind, last_value, writes, last_write_unix_ms FROM output WHERE id = ?1");
    q.Bind(1, static_cast<int>(id));
    if (!q.Next())
        return false;
    r.level = q.Int(0);
    r.lastKind = static_cast<WriteKind>(q.Int(1));
    r.lastValue = q.Int(2);
    r.writes = q.Int64(3);
    r.lastWriteUnixMs = q.Int64(4);
    return true;
}

bool BoardStore::SaveOutput(OutputId id, const OutputRow& r) {
    return Query(
               m_db,
               "INSERT OR REPLACE INTO output(id, level, last_kind, last_value, writes, last_write_unix_ms) "
               "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(1, static_cast<int>(id))
        .Bind(2, r.level)
        .Bind(3, static_cast<int>(r.lastKind))
        .Bind(4, r.lastValue)
        .Bind(5, r.writes)
        .Bind(6, r.lastWriteUnixMs)
        .Run();
}

bool BoardStore::LoadBoard(BoardRow& r) {
    Query q(m_db,
            "SELECT driver_present, version_major, version_minor, mirror_present, smart_present, reset_mask, "
            "bl_control, bl_calls, bl_last_unix_ms, tone_count FROM board WHERE id = 1");
    if (!q.Next())
        return false;
    r.driverPresent = q.Int(0);
    r.versionMajor = q.Int(1);
    r.versionMinor = q.Int(2);
    r.mirrorPresent = q.Int(3);
    r.smartPresent = q.Int(4);
    r.resetMask = q.Int(5);
    r.blControl = q.Int(6);
    r.blCalls = q.Int64(7);
    r.blLastUnixMs = q.Int64(8);
    r.toneCount = q.Int64(9);
    return true;
}

bool BoardStore::SaveBoard(const BoardRow& r) {
    return Query(m_db, "INSERT OR REPLACE INTO board(id, driver_present, version_major, version_minor, "
                       "mirror_present, smart_present, reset_mask, bl_control, bl_calls, bl_last_unix_ms, "
                       "tone_count) VALUES(1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
        .Bind(1, r.driverPresent)
        .Bind(2, r.versionMajor)
        .Bind(3, r.versionMinor)
        .Bind(4, r.mirrorPresent)
        .Bind(5, r.smartPresent)
        .Bind(6, r.resetMask)
        .Bind(7, r.blControl)
        .Bind(8, r.blCalls)
        .Bind(9, r.blLastUnixMs)
        .Bind(10, r.toneCount)
        .Run();
}

bool BoardStore::LoadMirror(MirrorRow& r) {
    Query q(m_db, "SELECT array_status, active_disk, busy, standby_requests, last_standby_arg, "
                  "last_standby_unix_ms, ide_err, ide_err_calls FROM mirror WHERE id = 1");
    if (!q.Next())
        return false;
    r.arrayStatus = q.Int(0);
    r.activeDisk = q.Int(1);
    r.busy = q.Int(2);
    r.standbyRequests = q.Int64(3);
    r.lastStandbyArg = q.Int(4);
    r.lastStandbyUnixMs = q.Int64(5);
    r.ideErr = q.Int(6);
    r.ideErrCalls = q.Int64(7);
    return true;
}

bool BoardStore::SaveMirror(const MirrorRow& r) {
    return Query(m_db, "INSERT OR REPLACE INTO mirror(id, array_status, active_disk, busy, standby_requests, "
                       "last_standby_arg, last_standby_unix_ms, ide_err, ide_err_calls) "
                       "VALUES(1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
        .Bind(1, r.arrayStatus)
        .Bind(2, r.activeDisk)
        .Bind(3, r.busy)
        .Bind(4, r.standbyRequests)
        .Bind(5, r.lastStandbyArg)
        .Bind(6, r.lastStandbyUnixMs)
        .Bind(7, r.ideErr)
        .Bind(8, r.ideErrCalls)
        .Run();
}

bool BoardStore::LoadDisk(int disk, DiskRow& r) {
    Query q(m_db, "SELECT kind, state, identify, smart_version, smart_revision, smart_status, smart_data, "
                  "smart_thresholds FROM disk WHERE id = ?1");
    q.Bind(1, disk);
    if (!q.Next())
        return false;
    r.kind = q.Int(0);
    r.state = q.Int(1);
    q.Blob(2, r.identify.data(), kSectorSize);
    r.smartVersion = q.Int(3);
    r.smartRevision = q.Int(4);
    r.smartStatus = q.Int(5);
    q.Blob(6, r.smartData.data(), kSectorSize);
    q.Blob(7, r.smartThresholds.data(), kSectorSize);
    return true;
}

bool BoardStore::SaveDisk(int disk, const DiskRow& r) {
    return Query(m_db,
                 "INSERT OR REPLACE INTO disk(id, kind, state, identify, smart_version, smart_revision, "
                 "smart_status, smart_data, smart_thresholds) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
        .Bind(1, disk)
        .Bind(2, r.kind)
        .Bind(3, r.state)
        .BindBlob(4, r.identify.data(), kSectorSize)
        .Bind(5, r.smartVersion)
        .Bind(6, r.smartRevision)
        .Bind(7, r.smartStatus)
        .BindBlob(8, r.smartData.data(), kSectorSize)
        .BindBlob(9, r.smartThresholds.data(), kSectorSize)
        .Run();
}

bool BoardStore::LoadDevWord(int word, std::uint16_t& value) {
    Query q(m_db, "SELECT value FROM devword WHERE word = ?1");
    q.Bind(1, word);
    if (!q.Next())
        return false;
    value = static_cast<std::uint16_t>(q.Int(0));
    return true;
}

bool BoardStore::SaveDevWord(int word, std::uint16_t value) {
    return Query(m_db, "INSERT OR REPLACE INTO devword(word, value) VALUES(?1, ?2)")
        .Bind(1, word)
        .Bind(2, value)
        .Run();
}

bool BoardStore::LoadDevWords(std::array<std::uint16_t, kDevWordCount>& words) {
    words.fill(0);
    Query q(m_db, "SELECT word, value FROM devword");
    while (q.Next()) {
        const int w = q.Int(0);
        if (w >= 0 && w < kDevWordCount)
            words[static_cast<size_t>(w)] = static_cast<std::uint16_t>(q.Int(1));
    }
    return !m_db.Failed();
}

bool BoardStore::AddTone(int frequency, int durationMs) {
    BoardRow b;
    if (!LoadBoard(b))
        return false;
    ++b.toneCount;
    return SaveBoard(b) &&
           Query(m_db, "INSERT INTO tone(unix_ms, frequency, duration_ms) VALUES(?1, ?2, ?3)")
               .Bind(1, NowUnixMs())
               .Bind(2, frequency)
               .Bind(3, durationMs)
               .Run() &&
           Query(m_db, "DELETE FROM tone WHERE id <= (SELECT max(id) FROM tone) - ?1")
               .Bind(1, kToneHistory)
               .Run();
}

bool BoardStore::LoadTones(std::vector<ToneRow>& tones) {
    tones.clear();
    Query q(m_db, "SELECT unix_ms, frequency, duration_ms FROM tone ORDER BY id");
    while (q.Next())
        tones.push_back({q.Int64(0), q.Int(1), q.Int(2)});
    return !m_db.Failed();
}

bool BoardStore::WriteDefaults() {
    if (!m_db.Exec("DELETE FROM channel; DELETE FROM watchdog; DELETE FROM output; DELETE FROM board;"
                   "DELETE FROM mirror; DELETE FROM disk; DELETE FROM devword; DELETE FROM fault;"
                   "DELETE FROM tone;"))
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
