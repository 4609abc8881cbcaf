// Cost of one event-log record as the event engine writes it (register the source, report,
// deregister), beside its peer, bare SQLite writing the same row into a table of the same schema
// (taken from a log the writer made) with a prepared insert, one transaction a record, WAL and
// synchronous=NORMAL as the log has them. Wall time, since the record must be committed before the
// call returns. bound:1 runs at the log's bound of 100,000 records, where each record also drops
// the oldest (the peer deletes it in the same transaction).
#include "bench/BenchStateDir.h"
#include "platform/EventLog.h"
#include "platform/StateDir.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace qv::bench {

// The run's own state folder (InTempStateDir), whatever a benchmark set meanwhile.
const std::string& RunStateDir() {
    static const std::string folder = std::getenv("QV_STATE_DIR");
    return folder;
}

} // namespace qv::bench

namespace {

constexpr int kBound = 100000;
const LPCSTR kStrings[1] = {"System Error"};

bool Exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// kBound rows of the size the engine writes, in one transaction.
bool Fill(sqlite3* db) {
    return Exec(db, "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                        std::to_string(kBound) +
                        ") INSERT INTO events(time_ms, source, type, category, event_id, strings, data) "
                        "SELECT 1700000000000 + i, 'Orvane', 1, 0, 3221225472 + i % 1024, "
                        "CAST('System Error' || char(0) AS BLOB), x'' FROM n; COMMIT");
}

BOOL ReportOne(DWORD code) {
    HANDLE source = RegisterEventSource(nullptr, "Orvane");
    const BOOL ok = ReportEvent(source, EVENTLOG_ERROR_TYPE, 0, 0xC0000000u + (code % 1024), nullptr, 1, 0,
                                kStrings, nullptr);
    DeregisterEventSource(source);
    return ok;
}

// Each benchmark here runs its two cases, 0 and 1 (below and at the bound, or the shell and the tool),
// in real time, three times over.
void BothCases(benchmark::internal::Benchmark* b, const char* arg, benchmark::TimeUnit unit) {
    b->ArgName(arg)->Arg(0)->Arg(1)->Unit(unit)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
}

// A log of its own in the state folder: the first record makes it, then (bound:1) it is filled.
// A fresh folder below the run's state folder, for one log of a repetition.
std::string FreshFolder(const std::string& name) {
    const std::string folder = qv::bench::RunStateDir() + "/" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    return folder;
}

void BM_EventLogRecord(benchmark::State& state) {
    const std::string folder = FreshFolder("log");
    ::setenv("QV_STATE_DIR", folder.c_str(), 1);
    DWORD code = 0;
    if (!ReportOne(code++)) {
        state.SkipWithError("the log cannot be written");
        return;
    }
    if (state.range(0) == 1) {
        sqlite3* db = nullptr;
        const bool filled = sqlite3_open((folder + "/eventlog.db").c_str(), &db) == SQLITE_OK && Fill(db);
        sqlite3_close(db);
        if (!filled) {
            state.SkipWithError("the log could not be filled");
            return;
        }
    }
    for (auto _ : state) {
        if (!ReportOne(code++)) {
            state.SkipWithError("the record was not written");
            break;
        }
    }
    qv::FlushEventLog();
    qv::WaitForEventLogDisk();
    ::setenv("QV_STATE_DIR", qv::bench::RunStateDir().c_str(), 1);
}
BENCHMARK(BM_EventLogRecord)->Apply([](benchmark::internal::Benchmark* b) {
    BothCases(b, "bound", benchmark::kMicrosecond);
});

// The schema of the log the writer made, for the peer's table.
std::string LogSchema() {
    const std::string folder = FreshFolder("schema");
    ::setenv("QV_STATE_DIR", folder.c_str(), 1);
    ReportOne(0);
    ::setenv("QV_STATE_DIR", qv::bench::RunStateDir().c_str(), 1);
    sqlite3* db = nullptr;
    std::string sql;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open((folder + "/eventlog.db").c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'events'", -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        sql = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return sql;
}

void BM_BareSqliteRecord(benchmark::State& state) {
    const bool atBound = state.range(0) == 1;
    const std::string schema = LogSchema();
    const std::string path = FreshFolder("bare") + "/events.db";
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* trim = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    if (schema.empty() || sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
        !Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL") || !Exec(db, schema) ||
        (atBound && !Fill(db)) ||
        sqlite3_prepare_v3(db,
                           "INSERT INTO events(time_ms, source, type, category, event_id, strings, data) "
                           "VALUES(?,?,?,?,?,?,?)",
                           -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db, "DELETE FROM events WHERE seq <= ?", -1, SQLITE_PREPARE_PERSISTENT, &trim,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr) != SQLITE_OK) {
        state.SkipWithError("the peer's database could not be made");
        sqlite3_close(db);
        return;
    }
    const std::string strings = std::string(kStrings[0]) + '\0';
    DWORD code = 0;
    for (auto _ : state) {
        if (atBound) {
            sqlite3_step(begin);
            sqlite3_reset(begin);
        }
        sqlite3_bind_int64(insert, 1, 1700000000000 + code);
        sqlite3_bind_text(insert, 2, "Orvane", -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 3, EVENTLOG_ERROR_TYPE);
        sqlite3_bind_int(insert, 4, 0);
        sqlite3_bind_int64(insert, 5, 0xC0000000u + (code++ % 1024));
        sqlite3_bind_blob(insert, 6, strings.data(), static_cast<int>(strings.size()), SQLITE_STATIC);
        sqlite3_bind_zeroblob(insert, 7, 0);
        const int rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (atBound) {
            sqlite3_bind_int64(trim, 1, sqlite3_last_insert_rowid(db) - kBound);
            sqlite3_step(trim);
            sqlite3_reset(trim);
            sqlite3_step(commit);
            sqlite3_reset(commit);
        }
        if (rc != SQLITE_DONE) {
            state.SkipWithError("the peer's insert failed");
            break;
        }
    }
    for (sqlite3_stmt* stmt : {insert, trim, begin, commit})
        sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteRecord)->Apply([](benchmark::internal::Benchmark* b) {
    BothCases(b, "bound", benchmark::kMicrosecond);
});

// A log of kBound + 1 records made by the writer, in a folder of its own; empty when it cannot be made.
std::string FullLogFolder() {
    static const std::string folder = [] {
        const std::string made = FreshFolder("listing");
        ::setenv("QV_STATE_DIR", made.c_str(), 1);
        const bool first = ReportOne(0);
        qv::FlushEventLog();
        qv::WaitForEventLogDisk();
        ::setenv("QV_STATE_DIR", qv::bench::RunStateDir().c_str(), 1);
        sqlite3* db = nullptr;
        const bool filled = first && sqlite3_open((made + "/eventlog.db").c_str(), &db) == SQLITE_OK &&
                            Fill(db) && Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
        sqlite3_close(db);
        return filled ? made : std::string();
    }();
    return folder;
}

// Runs a program with its output to /dev/null and waits for it; true when it exited 0.
bool RunQuietly(const std::vector<std::string>& args, const std::string& stateDir) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::setenv("QV_STATE_DIR", stateDir.c_str(), 1);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::setenv("QV_STATE_DIR", qv::bench::RunStateDir().c_str(), 1);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// qvevents listing the kBound + 1 records (tool:0) beside the sqlite3 shell selecting the same
// columns of the same file (tool:1): whole processes, output to /dev/null, wall time.
void BM_ListRecords(benchmark::State& state) {
    const std::string folder = FullLogFolder();
    if (folder.empty()) {
        state.SkipWithError("the log could not be made");
        return;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    const std::vector<std::string> args =
        state.range(0) == 0
            ? std::vector<std::string>{self + "/qvevents"}
            : std::vector<std::string>{"sqlite3", "-readonly", folder + "/eventlog.db",
                                       "SELECT seq, time_ms, source, type, category, event_id, "
                                       "strings, data FROM events ORDER BY seq"};
    for (auto _ : state) {
        if (!RunQuietly(args, folder)) {
            state.SkipWithError(("cannot run " + args[0]).c_str());
            break;
        }
    }
}
BENCHMARK(BM_ListRecords)->Apply([](benchmark::internal::Benchmark* b) {
    BothCases(b, "tool", benchmark::kMillisecond);
});

} // namespace

int main(int argc, char** argv) {
    return qv::bench::InTempStateDir([&] { return qv::bench::RunBenchmarks(argc, argv); });
}
