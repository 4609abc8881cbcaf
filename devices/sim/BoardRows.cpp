// The rows of board.db: one load and one save per table, used inside the store's transactions.
#include "BoardStore.h"

#include "ChannelTable.h"

namespace qv::sim {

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

} // namespace qv::sim
