/*
 * Describes the tables of board.db and turns the descriptions into SQL text. TableOf builds a row
 * type's Table on first use, and the Table constructor calls MakeTableSql for the create, select
 * and save texts. The schema, drop and empty scripts join these descriptions with the plain tables
 * listed here. Column order ties the parts together: it sets the result positions of a select and
 * the parameter numbers of a save. A changed description reaches an existing board.db only when
 * kSchemaVersion in BoardStore.cpp changes too, since an equal version leaves the tables as they
 * are.
 */
#include "BoardTables.h"

namespace qv::sim {
namespace {

// Tables that hold no row struct: a word per row, a call name per row, text facts by name.
struct PlainTable {
    const char* name;
    const char* create;
    // Leaves the table out of DeleteRowsSql; DropAllSql drops it all the same.
    bool keptByReset;
};

// The statements on these tables are written by hand in BoardStatements.cpp, so a renamed column
// must be changed there as well. meta outlives a reset because it holds the boot id: without it,
// the next open would take the machine for restarted and stop the watchdog.
constexpr PlainTable kPlainTables[] = {
    {"devword", "CREATE TABLE devword(word INTEGER PRIMARY KEY, value INTEGER NOT NULL);", false},
    {"fault", "CREATE TABLE fault(name TEXT PRIMARY KEY) WITHOUT ROWID;", false},
    {"meta", "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;", true},
};

// The separator depends on out being empty, which holds just for the first column. With before
// "t." the columns level and writes give "t.level, t.writes".
std::string Joined(const std::vector<SqlColumn>& columns, const char* before, const char* after) {
    std::string out;
    for (const SqlColumn& c : columns)
        out += std::string(out.empty() ? "" : ", ") + before + c.name + after;
    return out;
}

// Numbered parameters from first on: count 3 and first 1 give "?1, ?2, ?3". The explicit numbers
// keep a value's bind index equal to its place in the list.
std::string Parameters(size_t count, int first) {
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += (i ? ", ?" : "?") + std::to_string(first + static_cast<int>(i));
    return out;
}

} // namespace

// Names go into the text unquoted, so they must be plain SQL identifiers, and at least one column
// is needed, or the lists come out as invalid SQL.
TableSql MakeTableSql(const char* table, TableShape shape, const std::vector<SqlColumn>& columns) {
    const std::string name = table;
    std::string create = "CREATE TABLE " + name + "(id INTEGER PRIMARY KEY";
    // The database itself then refuses a second row, as an insert with any id but 1 fails.
    if (shape == TableShape::Single)
        create += " CHECK (id = 1)";
    // NOT NULL without a default means that an insert has to supply each column, which the save
    // texts below do.
    for (const SqlColumn& c : columns)
        create += std::string(", ") + c.name + (c.blob ? " BLOB NOT NULL" : " INTEGER NOT NULL");
    create += ");";
    const std::string list = Joined(columns, "", "");
    // The insert leaves id out, so SQLite assigns one above the largest present. ORDER BY id is
    // therefore the order of appending, and trimming the oldest rows does not disturb it.
    if (shape == TableShape::Log)
        return {create, "SELECT " + list + " FROM " + name + " ORDER BY id",
                "INSERT INTO " + name + "(" + list + ") VALUES(" + Parameters(columns.size(), 1) + ")"};
    // The id takes ?1, so columns start at ?2: the five columns of output need ?1 to ?6, with
    // level in ?2, while the select returns level at position 0. REPLACE removes the old row
    // whole, which loses nothing because the full column list is written.
    return {create, "SELECT " + list + " FROM " + name + " WHERE id = ?1",
            "INSERT OR REPLACE INTO " + name + "(id, " + list + ") VALUES(" +
                Parameters(columns.size() + 1, 1) + ")"};
}

// mask and latched have no key, so they are stored with the row but stay out of DescribedKeys.
template <> const Table<ChannelRow>& TableOf<ChannelRow>() {
    static const Table<ChannelRow> t{"channel",
                                     TableShape::Numbered,
                                     {
                                         {"value", &ChannelRow::value, "channel.#.value"},
                                         {"upper", &ChannelRow::upper, "channel.#.upper"},
                                         {"lower", &ChannelRow::lower, "channel.#.lower"},
                                         {"mask", &ChannelRow::mask},
                                         {"latched", &ChannelRow::latched},
                                     }};
    return t;
}

// deadline_ms and last_reload_ms are readings of the monotonic clock and mean nothing after a
// reboot, which is why CheckBoot sets both to 0 when the boot id differs.
template <> const Table<WatchdogRow>& TableOf<WatchdogRow>() {
    static const Table<WatchdogRow> t{
        "watchdog",
        TableShape::Single,
        {
            {"running", &WatchdogRow::running, "watchdog.running"},
            {"period_s", &WatchdogRow::periodS, "watchdog.period"},
            {"deadline_ms", &WatchdogRow::deadlineMs},
            {"timeout", &WatchdogRow::timeout, "watchdog.timeout"},
            {"mask_lamp", &WatchdogRow::maskLamp, "watchdog.mask.lamp"},
            {"mask_alarm", &WatchdogRow::maskAlarm, "watchdog.mask.alarm"},
            {"mask_reset", &WatchdogRow::maskReset, "watchdog.mask.reset"},
            {"reloads", &WatchdogRow::reloads, "watchdog.reloads"},
            {"last_reload_ms", &WatchdogRow::lastReloadMs},
            {"longest_gap_ms", &WatchdogRow::longestGapMs, "watchdog.longest_gap_ms"},
            {"in_run", &WatchdogRow::inRun},
            {"expiries", &WatchdogRow::expiries, "watchdog.expiries"},
            {"last_expiry_ms", &WatchdogRow::lastExpiryMs},
            {"resets", &WatchdogRow::resets, "watchdog.resets"},
            {"last_reset_unix_ms", &WatchdogRow::lastResetUnixMs},
        }};
    return t;
}

template <> const Table<OutputRow>& TableOf<OutputRow>() {
    static const Table<OutputRow> t{"output",
                                    TableShape::Numbered,
                                    {
                                        {"level", &OutputRow::level, "output.#"},
                                        {"last_kind", &OutputRow::lastKind},
                                        {"last_value", &OutputRow::lastValue, "output.#.value"},
                                        {"writes", &OutputRow::writes, "output.#.writes"},
                                        {"last_write_unix_ms", &OutputRow::lastWriteUnixMs},
                                    }};
    return t;
}

// tone_count is a stored value, not a count of the rows in tone, so trimming that table does not
// lower it.
template <> const Table<BoardRow>& TableOf<BoardRow>() {
    static const Table<BoardRow> t{"board",
                                   TableShape::Single,
                                   {
                                       {"driver_present", &BoardRow::driverPresent, "driver.present"},
                                       {"version_major", &BoardRow::versionMajor},
                                       {"version_minor", &BoardRow::versionMinor},
                                       {"mirror_present", &BoardRow::mirrorPresent, "mirror.present"},
                                       {"smart_present", &BoardRow::smartPresent, "smart.present"},
                                       {"reset_mask", &BoardRow::resetMask, "reset.mask"},
                                       {"bl_control", &BoardRow::blControl, "backlight.control"},
                                       {"bl_calls", &BoardRow::blCalls, "backlight.calls"},
                                       {"bl_last_unix_ms", &BoardRow::blLastUnixMs},
                                       {"tone_count", &BoardRow::toneCount, "tones.count"},
                                   }};
    return t;
}

template <> const Table<MirrorRow>& TableOf<MirrorRow>() {
    static const Table<MirrorRow> t{"mirror",
                                    TableShape::Single,
                                    {
                                        {"array_status", &MirrorRow::arrayStatus, "mirror.array"},
                                        {"active_disk", &MirrorRow::activeDisk, "mirror.active"},
                                        {"busy", &MirrorRow::busy, "mirror.busy"},
                                        {"standby_requests", &MirrorRow::standbyRequests, "mirror.standby"},
                                        {"last_standby_arg", &MirrorRow::lastStandbyArg},
                                        {"last_standby_unix_ms", &MirrorRow::lastStandbyUnixMs},
                                        {"ide_err", &MirrorRow::ideErr, "mirror.ide_err"},
                                        {"ide_err_calls", &MirrorRow::ideErrCalls, "mirror.ide_err_calls"},
                                    }};
    return t;
}

// A Sector member becomes a BLOB column. The schema text does not show how the bytes inside are
// laid out, so a new layout needs a new kSchemaVersion just as a new column does.
template <> const Table<DiskRow>& TableOf<DiskRow>() {
    static const Table<DiskRow> t{"disk",
                                  TableShape::Numbered,
                                  {
                                      {"kind", &DiskRow::kind, "disk.#.kind"},
                                      {"state", &DiskRow::state, "disk.#.state"},
                                      {"identify", &DiskRow::identify},
                                      {"smart_version", &DiskRow::smartVersion, "disk.#.smart_version"},
                                      {"smart_revision", &DiskRow::smartRevision, "disk.#.smart_revision"},
                                      {"smart_status", &DiskRow::smartStatus, "disk.#.smart_status"},
                                      {"smart_data", &DiskRow::smartData},
                                      {"smart_thresholds", &DiskRow::smartThresholds},
                                  }};
    return t;
}

// The id is not among the columns, so a loaded row does not carry it; rows are told apart by their
// order alone.
template <> const Table<ToneRow>& TableOf<ToneRow>() {
    static const Table<ToneRow> t{"tone",
                                  TableShape::Log,
                                  {
                                      {"unix_ms", &ToneRow::unixMs},
                                      {"frequency", &ToneRow::frequency},
                                      {"duration_ms", &ToneRow::durationMs},
                                  }};
    return t;
}

// Keys are returned as written, with '#' left in place: "channel.#.value" appears once, not once
// per channel.
std::vector<std::string> DescribedKeys() {
    std::vector<std::string> keys;
    ForEachTable([&](const auto& table) {
        for (const auto& c : table.Columns())
            if (c.key)
                keys.emplace_back(c.key);
    });
    return keys;
}

// The CREATE statements have no IF NOT EXISTS and fail on a table already there, so
// CreateOrUpgrade runs DropAllSql first, in the same transaction.
const std::string& SchemaSql() {
    static const std::string sql = [] {
        std::string s;
        ForEachTable([&](const auto& table) { s += std::string(table.CreateSql()) + "\n"; });
        for (const PlainTable& p : kPlainTables)
            s += std::string(p.create) + "\n";
        return s;
    }();
    return sql;
}

// IF EXISTS lets one script serve both a new, empty file and an older board that lacks some of the
// tables. A table whose description is removed is no longer named here and would stay behind in
// old files.
const std::string& DropAllSql() {
    static const std::string sql = [] {
        std::string s;
        ForEachTable(
            [&](const auto& table) { s += std::string("DROP TABLE IF EXISTS ") + table.Name() + ";"; });
        for (const PlainTable& p : kPlainTables)
            s += std::string("DROP TABLE IF EXISTS ") + p.name + ";";
        return s;
    }();
    return sql;
}

// Leaves the tables without the rows that loads by id look for, so WriteDefaults saves the
// defaults right after it, within one transaction.
const std::string& DeleteRowsSql() {
    static const std::string sql = [] {
        std::string s;
        ForEachTable([&](const auto& table) { s += std::string("DELETE FROM ") + table.Name() + ";"; });
        for (const PlainTable& p : kPlainTables)
            if (!p.keptByReset)
                s += std::string("DELETE FROM ") + p.name + ";";
        return s;
    }();
    return sql;
}

} // namespace qv::sim
