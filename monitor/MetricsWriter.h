#pragma once
// Writes the metrics file on a thread of its own, so that a slow or hung folder never holds the
// poll: Offer hands the poll's snapshot over and returns at once; a snapshot not yet written when
// the next one comes is replaced by it. Each write goes through MetricsFile (the text into a kept
// spare, exchanged with the file; a text the file holds already, written over itself), so a
// reader sees the old text or the new one, never half.
//
// The name must be an absolute path ending in ".prom" (what the node exporter's textfile collector
// reads), so a setting cannot make the monitor replace some other file. A name refused or a file
// that cannot be written goes to syslog once, then again only after a write has succeeded.
#include "monitor/MetricsFile.h"
#include "monitor/MetricsSnapshot.h"
#include "monitor/MetricsText.h"
#include "platform/Worker.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

namespace qv::monitor {

// Why the name cannot be the metrics file; empty when it can.
std::string MetricsFileProblem(const std::string& path);

// Writes text as the file at path (temporary file, then rename); empty on success, else why not.
std::string WriteMetricsFile(const std::string& path, const std::string& text);

class MetricsWriter {
public:
    using ReportFunction = std::function<void(const std::string& message)>;

    // report: where a failure is told (syslog by default); called on the writer's thread.
    explicit MetricsWriter(ReportFunction report = {});
    // Writes what was offered and not yet written, then ends its thread.
    ~MetricsWriter() = default;
    MetricsWriter(const MetricsWriter&) = delete;
    MetricsWriter& operator=(const MetricsWriter&) = delete;

    // From one thread (the window thread). Copies into a slot kept for it, so after the first
    // offers nothing is allocated.
    void Offer(const std::string& path, const MetricsSnapshot& snapshot);
    // At the monitor's end: once what was offered is written, the file's spare is removed, so
    // nothing but the file stays in its folder (waits at most a moment).
    void End();
    // True when everything offered was written (or failed) within wait: for tests and benchmarks.
    bool WaitIdle(std::chrono::milliseconds wait);
    // Files written, failures seen (both since the start).
    unsigned long Written() const;
    unsigned long Failures() const;

private:
    void WriteNext();

    struct Offered {
        std::string path;
        MetricsSnapshot snapshot;
    };

    const ReportFunction m_report;
    mutable std::mutex m_mutex;
    // Two slots that change roles: the window thread copies into m_slot[m_offered] under the
    // lock, the worker takes it by exchanging the two numbers and then reads its slot without
    // the lock, which the window thread never touches meanwhile.
    Offered m_slot[2];
    int m_offered = 0;
    int m_taken = 1;
    bool m_pending = false; // m_slot[m_offered] holds an offer not yet taken
    bool m_failing = false; // told; cleared by the next write that succeeds
    unsigned long m_written = 0;
    unsigned long m_failures = 0;
    MetricsFormatter m_formatter; // the worker's: the text of unchanged families kept
    MetricsFile m_file;           // the worker's
    // Last: its jobs end before the members above go. Near the window thread, whose snapshot it
    // formats: a thread woken on another CPU cost that CPU's wake-up and cold caches every poll.
    Worker m_worker{Worker::Placement::NearPoster};
};

} // namespace qv::monitor
