// Helper program of the event-log tests: reports COUNT records to the log of QV_STATE_DIR (with
// "batch", in one batch, ended before the kill), then kills itself with SIGKILL, so nothing of the
// process's own ending can save what it wrote. Exits 1 (without being killed) when a report fails.
#include "platform/EventLog.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 10;
    std::optional<qv::EventLogBatch> batch;
    if (argc > 2 && std::string(argv[2]) == "batch")
        batch.emplace();
    HANDLE source = RegisterEventSource(nullptr, "Orvane");
    for (int i = 0; i < count; ++i) {
        const std::string text = "record " + std::to_string(i);
        LPCSTR strings[] = {text.c_str()};
        if (!ReportEvent(source, EVENTLOG_ERROR_TYPE, 0, 0xC0000000u + static_cast<DWORD>(i), nullptr, 1, 0,
                         strings, nullptr)) {
            std::fprintf(stderr, "report %d failed\n", i);
            return 1;
        }
    }
    batch.reset();
    std::raise(SIGKILL);
    return 1;
}
