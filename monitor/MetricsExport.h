#pragma once
// The metrics file as an observer of the poll: when a file is named ("MetricsFile" of key
// "EXPORT", or QV_METRICS_FILE), the poll's snapshot, completed by the driver readings the poll
// did not need for its display, is handed to the metrics writer's thread; the poll never waits
// for the file.
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "monitor/MetricsWriter.h"
#include "monitor/PollObserver.h"

namespace qv::monitor {

class MetricsExport final : public PollObserver {
public:
    explicit MetricsExport(CQV_Ioctl& driver) : m_driver(driver) {}

    void PollEnded(const MetricsSnapshot& snapshot) override;
    // The readings of the monitored channels and outputs the poll did not make.
    void Complete(MetricsSnapshot& s);

    // The writer of the file; tests and the benchmark wait for it.
    MetricsWriter m_writer;

private:
    CQV_Ioctl& m_driver;
    // Kept from poll to poll, so their buffers are: the name, and the copy completed.
    std::string m_path;
    MetricsSnapshot m_completed;
};

// QV_METRICS_FILE, else "MetricsFile" of "EXPORT", into name; empty when metrics are off.
void ReadMetricsFileName(std::string& name);

} // namespace qv::monitor
