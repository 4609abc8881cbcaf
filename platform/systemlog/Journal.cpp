/*
 * Hands a log record to the journal as NAME=value items, and tells from the socket file whether a
 * journal is there. SendToJournal does not ask JournalPresent first; it reports failure through
 * its own result.
 */
#include "platform/systemlog/Journal.h"

#include <systemd/sd-journal.h>

#include <atomic>
#include <chrono>
#include <sys/stat.h>
#include <sys/uio.h>

namespace qv::systemlog {
namespace {

constexpr const char* kJournalSocket = "/run/systemd/journal/socket";
constexpr auto kRecheck = std::chrono::seconds(1);

// A name refused here costs only its own field; the rest of the record still goes.
bool IsFieldName(const std::string& name) {
    if (name.empty() || name[0] == '_' || name.size() > 64)
        return false;
    for (char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

} // namespace

bool JournalPresent() {
    using Clock = std::chrono::steady_clock;
    static std::atomic<Clock::rep> checkedAt{0};
    static std::atomic<bool> present{false};
    const Clock::rep now = Clock::now().time_since_epoch().count();
    const Clock::rep last = checkedAt.load();
    // Zero means not checked yet. The answer is stored before the time, so a thread that sees the
    // new time also sees the new answer.
    if (last == 0 || now - last >= std::chrono::duration_cast<Clock::duration>(kRecheck).count()) {
        struct stat st {};
        present = ::stat(kJournalSocket, &st) == 0 && S_ISSOCK(st.st_mode);
        checkedAt = now;
    }
    return present;
}

bool SendToJournal(int priority, const std::string& ident, const std::string& text,
                   const std::vector<LogField>& fields) {
    std::vector<std::string> items;
    items.reserve(fields.size() + 4);
    items.push_back("MESSAGE=" + text);
    // Only the low three bits go in: 14 becomes 6.
    items.push_back("PRIORITY=" + std::to_string(priority & 7));
    std::string identity = ident;
    items.push_back("SYSLOG_FACILITY=1");
    for (const LogField& field : fields) {
        // Replaces ident instead of adding a second identifier; the last such field wins.
        if (field.name == "SYSLOG_IDENTIFIER")
            identity = field.value;
        else if (IsFieldName(field.name))
            items.push_back(field.name + "=" + field.value);
    }
    items.push_back("SYSLOG_IDENTIFIER=" + identity);
    // Points into the strings of items, so it is built only once that list has stopped growing.
    std::vector<iovec> vector;
    vector.reserve(items.size());
    for (std::string& item : items)
        vector.push_back({item.data(), item.size()});
    return sd_journal_sendv(vector.data(), static_cast<int>(vector.size())) == 0;
}

} // namespace qv::systemlog
