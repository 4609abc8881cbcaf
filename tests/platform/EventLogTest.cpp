/*
 * Writes to the event log through the Windows-style calls and reads it back with EventLogReader,
 * on an eventlog.db in a temporary state folder. Report does a whole register, report and
 * deregister round, while ReadAll turns a failed read into a test failure, so tests that expect
 * Missing or Damaged use the reader directly. Records are told apart by their sequence number,
 * which starts at 1 in a new log and grows by one per record. Where reports alone cannot bring
 * about the wanted state, a test prepares the database through SQLite or the file system. The
 * syslog test formats records in memory and needs no log.
 */
#include "platform/EventLog.h"
#include "platform/EventLogReader.h"
#include "platform/Registry.h"
#include "platform/eventlog/EventLogSchema.h"
#include "platform/eventlog/EventLogWriter.h"
#include "platform/eventlog/EventSyslog.h"
#include "tests/platform/registry/Unprivileged.h"
#include "tests/support/TempStateDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <syslog.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using qv::EventLogReader;
using qv::EventRecord;
using Status = qv::EventLogReader::Status;

// The unit of EventRecord's timeMs, so two calls can bracket the time of a record.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// What the event engine does for one record: register, report, deregister.
BOOL Report(DWORD id, std::vector<std::string> strings = {"System Error"},
            std::vector<std::uint8_t> data = {}) {
    HANDLE source = RegisterEventSource(nullptr, "Orvane");
    if (!source)
        return FALSE;
    // Holds pointers into strings, which stays unchanged until ReportEvent has returned, so they
    // remain valid for the call.
    std::vector<LPCSTR> texts;
    for (const auto& s : strings)
        texts.push_back(s.c_str());
    // The counts must match the pointers: without data, a size of 0 goes with a null pointer. The
    // result is kept so that deregistering cannot replace it.
    const BOOL ok =
        ReportEvent(source, EVENTLOG_ERROR_TYPE, 0, id, nullptr, static_cast<WORD>(texts.size()),
                    static_cast<DWORD>(data.size()), texts.data(), data.empty() ? nullptr : data.data());
    DeregisterEventSource(source);
    return ok;
}

std::vector<EventRecord> ReadAll() {
    EventLogReader reader;
    std::vector<EventRecord> records;
    // A failed read is noted but does not end the test, so callers check the number of records
    // before they index.
    EXPECT_EQ(reader.ReadAll(records), Status::Ok) << reader.Error();
    return records;
}

std::vector<std::int64_t> Sequences(const std::vector<EventRecord>& records) {
    std::vector<std::int64_t> seqs;
    for (const auto& r : records)
        seqs.push_back(r.sequence);
    return seqs;
}

class EventLogTest : public qv::test::StateDirTest {};

TEST_F(EventLogTest, RecordIsReadBackWhole) {
    const std::int64_t before = NowMs();
    ASSERT_TRUE(Report(0xC0000000u + 770));
    const std::int64_t after = NowMs();

    const auto records = ReadAll();
    ASSERT_EQ(records.size(), 1u);
    const EventRecord& r = records[0];
    EXPECT_EQ(r.sequence, 1);
    EXPECT_EQ(r.source, "Orvane");
    EXPECT_EQ(r.type, EVENTLOG_ERROR_TYPE);
    EXPECT_EQ(r.category, 0);
    // 770 is 0x302, so the stored id is 0xC0000302: the high bits are kept along with the code.
    EXPECT_EQ(r.eventId, 0xC0000302u);
    EXPECT_THAT(r.strings, testing::ElementsAre("System Error"));
    EXPECT_TRUE(r.data.empty());
    EXPECT_GE(r.timeMs, before);
    EXPECT_LE(r.timeMs, after);
}

TEST_F(EventLogTest, SmartRecordKeepsStringAndBinaryData) {
    // A SMART attribute in the drive's 12-byte form, zero bytes included.
    const std::vector<std::uint8_t> attribute = {0x05, 0x33, 0x00, 0x64, 0x64, 0x00,
                                                 0x01, 0x00, 0x00, 0xFF, 0x00, 0x00};
    const std::string text = "\nAttribute (5) Reallocated Sectors Count\nDevice (0) QV DISK 4000";
    // The zero bytes inside the attribute show that the data is stored by its length and does not
    // end at the first zero.
    ASSERT_TRUE(Report(0xC0000000u + 14, {text}, attribute));

    const auto records = ReadAll();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].eventId, 0xC000000Eu);
    EXPECT_THAT(records[0].strings, testing::ElementsAre(text));
    EXPECT_EQ(records[0].data, attribute);
}

TEST_F(EventLogTest, RecordsWithoutOrWithSeveralStrings) {
    HANDLE source = RegisterEventSource("", "Other");
    ASSERT_NE(source, nullptr);
    LPCSTR texts[] = {"one", "", "three"};
    // A null string array is accepted here because the string count is 0. With a count of 1 the
    // same pointer is refused.
    ASSERT_TRUE(ReportEvent(source, EVENTLOG_WARNING_TYPE, 7, 0x40000001u, nullptr, 0, 0, nullptr, nullptr));
    ASSERT_TRUE(ReportEvent(source, EVENTLOG_INFORMATION_TYPE, 0, 2, nullptr, 3, 0, texts, nullptr));
    EXPECT_TRUE(DeregisterEventSource(source));

    const auto records = ReadAll();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].source, "Other");
    EXPECT_EQ(records[0].type, EVENTLOG_WARNING_TYPE);
    EXPECT_EQ(records[0].category, 7);
    EXPECT_TRUE(records[0].strings.empty());
    // The empty string in the middle must survive, so the stored form has to keep where each
    // string begins and ends.
    EXPECT_THAT(records[1].strings, testing::ElementsAre("one", "", "three"));
}

TEST_F(EventLogTest, ReaderSelectsLastAndLaterRecords) {
    for (DWORD code = 0; code < 5; ++code)
        ASSERT_TRUE(Report(0xC0000000u + code));
    EventLogReader reader;
    std::vector<EventRecord> records;

    // The newest records are chosen but returned oldest first: of the sequences 1 to 5, the last
    // two come as 4, 5. Asking for more than there are gives them all.
    ASSERT_EQ(reader.ReadLast(2, records), Status::Ok);
    EXPECT_THAT(Sequences(records), testing::ElementsAre(4, 5));
    ASSERT_EQ(reader.ReadLast(10, records), Status::Ok);
    EXPECT_THAT(Sequences(records), testing::ElementsAre(1, 2, 3, 4, 5));
    ASSERT_EQ(reader.ReadLast(0, records), Status::Ok);
    // The vector still held five records from the call before, so a read replaces its contents
    // even when it finds nothing.
    EXPECT_TRUE(records.empty());
    // The given number itself is excluded: after 3 come 4 and 5. Nothing after 5 is still Ok, not
    // an error.
    ASSERT_EQ(reader.ReadAfter(3, records), Status::Ok);
    EXPECT_THAT(Sequences(records), testing::ElementsAre(4, 5));
    ASSERT_EQ(reader.ReadAfter(5, records), Status::Ok);
    EXPECT_TRUE(records.empty());
}

// A log at its maximum drops its oldest record for each new one; the others keep their numbers.
TEST_F(EventLogTest, AFullLogDropsItsOldestRecordsAndKeepsTheNumbers) {
    // Has to come before the registry value is written, or the default could not be seen.
    EXPECT_EQ(qv::eventlog::MaxRecords(), 100000) << "the default";
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, qv::eventlog::kMaxRecordsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD max = 5;
    ASSERT_EQ(RegSetValueEx(key, "MaxRecords", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&max), sizeof max),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The limit changes within the running process, so MaxRecords does not hold on to the 100000
    // it returned before.
    EXPECT_EQ(qv::eventlog::MaxRecords(), 5);
    // Eight reports against a maximum of 5 drop the sequences 1 to 3 and leave 4 to 8. The codes
    // start at 1 here, so code and sequence are equal and the oldest record left has id
    // 0xC0000004.
    for (DWORD code = 1; code <= 8; ++code)
        ASSERT_TRUE(Report(0xC0000000u + code));
    const auto records = ReadAll();
    EXPECT_EQ(Sequences(records), (std::vector<std::int64_t>{4, 5, 6, 7, 8}));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().eventId, 0xC0000004u);
    EXPECT_EQ(records.back().eventId, 0xC0000008u);
}

// An intact log that this user can read but whose folder it cannot write: read, not "damaged".
TEST_F(EventLogTest, AnIntactLogInAReadOnlyFolderIsRead) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_state.file("eventlog.db").c_str(), &db), SQLITE_OK);
    // WAL mode is stored in the database file, so later readers meet it too. The event id
    // 3221225474 is 0xC0000002 in decimal.
    const std::string sql = std::string("PRAGMA journal_mode=WAL;") + qv::eventlog::kCreateTable +
                            ";INSERT INTO events(time_ms, source, type, category, event_id, strings, data) "
                            "VALUES(1, 'Orvane', 1, 0, 3221225474, x'', x'')";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db); // the last connection: no -wal and no -shm are left
    // A WAL reader normally needs the -shm file. It is absent here and cannot be made in a
    // read-only folder, which is the case under test.
    ASSERT_FALSE(std::filesystem::exists(m_state.file("eventlog.db-shm")));
    ::chmod(m_state.file("eventlog.db").c_str(), 0444);
    ASSERT_EQ(::chmod(m_state.path().c_str(), 0555), 0);
    // Root is not held back by file modes, so the read has to run without privileges. Its failures
    // are gathered in f. Afterwards the folder is made writable again, as its files could not be
    // deleted otherwise.
    qv::test::RunUnprivileged([](qv::test::Failures& f) {
        EventLogReader reader;
        std::vector<EventRecord> records;
        qv::test::Check(f, reader.ReadAll(records) == Status::Ok, "read: " + reader.Error());
        qv::test::CheckEq(f, static_cast<long>(records.size()), 1, "records");
    });
    ::chmod(m_state.path().c_str(), 0755);
}

TEST_F(EventLogTest, MissingLogIsNotCreatedByReading) {
    EventLogReader reader;
    std::vector<EventRecord> records;
    // A log that is not there has its own status, apart from Damaged and from an empty log read
    // with Ok.
    EXPECT_EQ(reader.ReadAll(records), Status::Missing);
    EXPECT_FALSE(std::filesystem::exists(m_state.file("eventlog.db")));
    // Registering alone does not create it either: only a report does.
    HANDLE source = RegisterEventSource(nullptr, "Orvane");
    EXPECT_FALSE(std::filesystem::exists(m_state.file("eventlog.db")));
    DeregisterEventSource(source);
}

TEST_F(EventLogTest, WritersInTwoThreadsLoseNothing) {
    constexpr int kEach = 40;
    auto writer = [](DWORD base) {
        for (int i = 0; i < kEach; ++i)
            EXPECT_TRUE(Report(base + static_cast<DWORD>(i)));
    };
    // The two id ranges start 0x100 apart and each thread writes 40 records, so no id occurs
    // twice.
    std::thread a(writer, 0xC0000000u);
    std::thread b(writer, 0xC0000100u);
    a.join();
    b.join();
    const auto records = ReadAll();
    ASSERT_EQ(records.size(), 2u * kEach);
    // Eighty records numbered 1 to 80 without a gap mean that none was lost or numbered twice. How
    // the threads interleave is left open.
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].sequence, static_cast<std::int64_t>(i + 1));
}

void WriteGarbage(const std::string& path) {
    std::ofstream(path, std::ios::binary) << "this is not a database, just some text that got here";
}

void MakeDirectory(const std::string& path) {
    std::filesystem::create_directory(path);
}

// A valid SQLite file whose events table has other columns, so it can be told from a real log only
// by its table. An ASSERT that fails here leaves this function, not the calling test.
void WriteForeignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE events(x INTEGER NOT NULL); INSERT INTO events VALUES(1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(EventLogTest, DamagedLogFailsTheReportAndIsLeftAlone) {
    struct Case {
        const char* name;
        void (*make)(const std::string&);
    } cases[] = {
        {"garbage", WriteGarbage}, {"directory", MakeDirectory}, {"foreign table", WriteForeignDatabase}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state folder for each case, so that one bad log cannot affect the next.
        qv::test::TempStateDir state;
        const std::string path = state.file("eventlog.db");
        c.make(path);
        // A directory has no bytes to compare, so for that case only the results of the report and
        // the read are checked.
        const bool isFile = std::filesystem::is_regular_file(path);
        std::string contentBefore;
        if (isFile) {
            std::ifstream in(path, std::ios::binary);
            contentBefore.assign(std::istreambuf_iterator<char>(in), {});
        }

        EXPECT_FALSE(Report(0xC0000302u));

        EventLogReader reader;
        std::vector<EventRecord> records;
        EXPECT_EQ(reader.ReadAll(records), Status::Damaged);
        EXPECT_FALSE(reader.Error().empty());
        if (isFile) {
            std::ifstream in(path, std::ios::binary);
            const std::string contentAfter(std::istreambuf_iterator<char>(in), {});
            // Read after both the report and the reader, so a change by either would show. The
            // comparison inside EXPECT_TRUE keeps binary content out of the failure message.
            EXPECT_TRUE(contentAfter == contentBefore) << "the damaged file was changed";
        }
    }
}

TEST_F(EventLogTest, RefusesBadSourcesHandlesAndArguments) {
    // Only the local machine is accepted: null and an empty name mean this one, a named host is
    // refused.
    EXPECT_EQ(RegisterEventSource("\\\\otherhost", "Orvane"), nullptr);
    EXPECT_EQ(RegisterEventSource(nullptr, ""), nullptr);
    EXPECT_EQ(RegisterEventSource(nullptr, nullptr), nullptr);

    LPCSTR text[] = {"System Error"};
    LPCSTR withNull[] = {"System Error", nullptr};
    int notAHandle = 0;
    EXPECT_FALSE(ReportEvent(nullptr, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 1, 0, text, nullptr));
    // A non-null pointer that RegisterEventSource never returned must be recognised as no handle.
    EXPECT_FALSE(ReportEvent(&notAHandle, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 1, 0, text, nullptr));

    HANDLE source = RegisterEventSource(nullptr, "Orvane");
    ASSERT_NE(source, nullptr);
    // Three mismatches of count and pointer: one string but no array, two strings of which the
    // second is null, and 12 data bytes without a buffer.
    EXPECT_FALSE(ReportEvent(source, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 1, 0, nullptr, nullptr));
    EXPECT_FALSE(ReportEvent(source, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 2, 0, withNull, nullptr));
    EXPECT_FALSE(ReportEvent(source, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 1, 12, text, nullptr));
    EXPECT_TRUE(DeregisterEventSource(source));
    // The handle is dead after the first deregistering: a second one fails, and so does a report
    // through it.
    EXPECT_FALSE(DeregisterEventSource(source));
    EXPECT_FALSE(ReportEvent(source, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 1, 0, text, nullptr));

    EventLogReader reader;
    std::vector<EventRecord> records;
    // Missing rather than an empty log: the refusals came before the database was even created.
    EXPECT_EQ(reader.ReadAll(records), Status::Missing) << "a refused report must write nothing";
}

TEST(EventSyslog, OneLinePerRecordWithIdentifierCodeAndStrings) {
    EventRecord smart;
    smart.eventId = 0xC000000Eu;
    smart.strings = {"\nDevice (1) QV \"DISK\"\nSMART Status Changed to Not Support."};
    smart.data.assign(12, 0);
    // Newlines and quotes are escaped so that a record stays on one syslog line. The code is the
    // id without its high bits, 0xC000000E giving 14, and the data is shown only as a byte count.
    EXPECT_EQ(
        qv::eventlog::SyslogText(smart),
        "event 0xC000000E code 14: \"\\nDevice (1) QV \\\"DISK\\\"\\nSMART Status Changed to Not Support.\" "
        "[12 data bytes]");

    EventRecord plain;
    plain.eventId = 0xC0000302u;
    plain.strings = {"System Error"};
    // Without data the bracketed byte count is left out altogether.
    EXPECT_EQ(qv::eventlog::SyslogText(plain), "event 0xC0000302 code 770: \"System Error\"");

    EXPECT_EQ(qv::eventlog::SyslogPriority(EVENTLOG_ERROR_TYPE), LOG_ERR);
    EXPECT_EQ(qv::eventlog::SyslogPriority(EVENTLOG_WARNING_TYPE), LOG_WARNING);
    EXPECT_EQ(qv::eventlog::SyslogPriority(EVENTLOG_INFORMATION_TYPE), LOG_INFO);
}

} // namespace
