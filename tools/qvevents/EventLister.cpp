#include "tools/qvevents/EventLister.h"

#include "tools/qvevents/EventFormat.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <thread>

namespace qv::events {
namespace {

// Limits both how late a new record appears and how long a stop request may wait.
constexpr auto kPollInterval = std::chrono::milliseconds(250);

// Decimal digits only: no sign, no blanks (strtoull would take " -5" as a huge number).
bool ParseCount(const char* text, std::size_t& count) {
    if (!text || !*text)
        return false;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    // strtoull reports an overflow only through errno, which it does not reset on success.
    errno = 0;
    const unsigned long long value = std::strtoull(text, nullptr, 10);
    if (errno == ERANGE)
        return false;
    count = static_cast<std::size_t>(value);
    return true;
}

void ReportDamaged(const EventLogReader& reader, std::ostream& err) {
    err << "qvevents: the event log " << reader.Path()
        << " is damaged or not an event log: " << reader.Error() << "\n";
}

void ReportLostOutput(std::ostream& err) {
    err << "qvevents: cannot write the listing\n";
}

// Prints records and moves after to the sequence number of the last one; false when the output
// could not be written.
bool Print(const std::vector<EventRecord>& records, bool json, std::int64_t& after, std::ostream& out) {
    for (const auto& r : records) {
        std::string line = json ? FormatRecordJson(r) : FormatRecord(r);
        line += '\n';
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        after = r.sequence;
    }
    out.flush();
    return !out.fail();
}

} // namespace

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options.help = true;
        } else if (std::strcmp(arg, "--json") == 0) {
            options.json = true;
        } else if (std::strcmp(arg, "-f") == 0 || std::strcmp(arg, "--follow") == 0) {
            options.follow = true;
        } else if (std::strcmp(arg, "-n") == 0) {
            std::size_t count = 0;
            if (i + 1 >= argc || !ParseCount(argv[i + 1], count)) {
                error = "-n needs a number of records (0 or more)";
                return false;
            }
            options.last = count;
            ++i;
        } else {
            error = std::string("unknown argument '") + arg + "'";
            return false;
        }
    }
    return true;
}

int ListEvents(EventLogReader& reader, const Options& options, std::ostream& out, std::ostream& err,
               const std::atomic<bool>& stop) {
    std::vector<EventRecord> records;
    const auto status = options.last ? reader.ReadLast(*options.last, records) : reader.ReadAll(records);
    if (status == EventLogReader::Status::Damaged) {
        ReportDamaged(reader, err);
        return kExitFailure;
    }
    // Notes are no records: with --json they go to err, so that out holds nothing but records.
    std::ostream& notes = options.json ? err : out;
    if (status == EventLogReader::Status::Missing)
        notes << "no event log yet" << (options.follow ? ", waiting for the first record" : "") << "\n";
    // A full log drops its oldest records; say so where the listing reaches back to the oldest kept.
    const bool fromOldest = !options.last || records.size() < *options.last;
    if (fromOldest && !records.empty() && records.front().sequence > 1) {
        const std::int64_t gone = records.front().sequence - 1;
        notes << (gone == 1 ? "record 1 was" : "records 1 to " + std::to_string(gone) + " were")
              << " overwritten: the event log keeps only its newest records\n";
    }
    std::int64_t after = 0;
    if (!Print(records, options.json, after, out)) {
        ReportLostOutput(err);
        return kExitFailure;
    }
    if (!options.follow)
        return kExitOk;
    // -n N with -f: records older than the ones shown are not printed later either.
    if (options.last && records.empty() && status == EventLogReader::Status::Ok) {
        std::vector<EventRecord> all;
        if (reader.ReadLast(1, all) == EventLogReader::Status::Ok && !all.empty())
            after = all.back().sequence;
    }

    while (!stop.load()) {
        std::this_thread::sleep_for(kPollInterval);
        if (stop.load())
            break;
        const auto s = reader.ReadAfter(after, records);
        if (s == EventLogReader::Status::Damaged) {
            ReportDamaged(reader, err);
            return kExitFailure;
        }
        if (!Print(records, options.json, after, out)) {
            ReportLostOutput(err);
            return kExitFailure;
        }
    }
    return kExitOk;
}

} // namespace qv::events
