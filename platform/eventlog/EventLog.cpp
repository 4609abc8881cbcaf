#include "platform/EventLog.h"

#include "platform/StateDir.h"
#include "platform/eventlog/EventLogSchema.h"
#include "platform/eventlog/EventLogWriter.h"
#include "platform/eventlog/EventSyslog.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <set>

namespace {

// A record's data is a few bytes (a SMART attribute is 12); this only keeps sizes sane.
constexpr DWORD kMaxDataSize = 256 * 1024;

struct EventSource {
    std::string name;
};

// Live source handles. A handle is checked against this set before it is used, so a stale or
// foreign handle fails cleanly instead of being dereferenced.
std::mutex g_mutex;
std::set<EventSource*>& Sources() {
    static std::set<EventSource*> sources;
    return sources;
}

bool LookupSource(HANDLE handle, std::string& name) {
    const std::lock_guard lock(g_mutex);
    auto it = Sources().find(static_cast<EventSource*>(handle));
    if (it == Sources().end())
        return false;
    name = (*it)->name;
    return true;
}

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

HANDLE RegisterEventSource(LPCSTR lpUNCServerName, LPCSTR lpSourceName) {
    if (lpUNCServerName && *lpUNCServerName)
        return nullptr; // remote event logs do not exist here
    if (!lpSourceName || !*lpSourceName)
        return nullptr;
    auto source = std::make_unique<EventSource>(EventSource{lpSourceName});
    const std::lock_guard lock(g_mutex);
    Sources().insert(source.get());
    return source.release();
}

BOOL ReportEvent(HANDLE hEventLog, WORD wType, WORD wCategory, DWORD dwEventID, PSID /*lpUserSid*/,
                 WORD wNumStrings, DWORD dwDataSize, const LPCSTR* lpStrings, const void* lpRawData) {
    qv::EventRecord record;
    if (!LookupSource(hEventLog, record.source))
        return FALSE;
    if ((wNumStrings > 0 && !lpStrings) || (dwDataSize > 0 && !lpRawData) || dwDataSize > kMaxDataSize)
        return FALSE;
    for (WORD i = 0; i < wNumStrings; ++i) {
        if (!lpStrings[i])
            return FALSE;
        record.strings.emplace_back(lpStrings[i]);
    }
    const auto* bytes = static_cast<const std::uint8_t*>(lpRawData);
    if (dwDataSize > 0)
        record.data.assign(bytes, bytes + dwDataSize);
    record.timeMs = NowMs();
    record.type = wType;
    record.category = wCategory;
    record.eventId = dwEventID;

    // syslog first: the record is not lost to the operator even when the file cannot take it.
    qv::eventlog::SendToSyslog(record);
    using Writer = qv::eventlog::EventLogWriter;
    const Writer::Result result =
        Writer::Instance().Append(qv::RecentStatePath(qv::eventlog::kFileName), record);
    // A record only kept in memory for a log that cannot take it is not reported as written; one
    // held back by a lock is, as the lock passes, and so is one kept for the end of its batch.
    return result == Writer::Result::Stored || result == Writer::Result::Held ||
                   result == Writer::Result::Batched
               ? TRUE
               : FALSE;
}

namespace qv {

EventLogBatch::EventLogBatch() : m_open(eventlog::EventLogWriter::Instance().BeginBatch()) {}

EventLogBatch::~EventLogBatch() {
    if (m_open)
        eventlog::EventLogWriter::Instance().EndBatch();
}

EventLogHealth TakeEventLogHealth() {
    using Health = eventlog::EventLogWriter::Health;
    switch (eventlog::EventLogWriter::Instance().TakeHealth()) {
    case Health::Stored:
        return EventLogHealth::Good;
    case Health::Full:
        return EventLogHealth::Full;
    case Health::Failed:
        return EventLogHealth::Failing;
    case Health::None:
        break;
    }
    return EventLogHealth::Unknown;
}

bool FlushEventLog() {
    return eventlog::EventLogWriter::Instance().Flush();
}

void WaitForEventLogDisk() {
    eventlog::EventLogWriter::Instance().WaitForDisk();
}

} // namespace qv

BOOL DeregisterEventSource(HANDLE hEventLog) {
    const std::lock_guard lock(g_mutex);
    auto it = Sources().find(static_cast<EventSource*>(hEventLog));
    if (it == Sources().end())
        return FALSE;
    delete *it;
    Sources().erase(it);
    return TRUE;
}
