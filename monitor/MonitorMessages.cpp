#include "monitor/MonitorMessages.h"

#include "core/MessageText.h"
#include "platform/StateDir.h"
#include "platform/SystemLog.h"
#include "settings/StoreHealth.h"

#include <cstdio>
#include <iterator>

namespace qv::monitor {
namespace {

constexpr MessageText kTexts[] = {
    {"Orvane has started.", "Terminate the orvane in starting.", {"OK"}, 1, 1, "Error Message"},
    kSocketsFailedText,
    kDriverNotFoundText,
    kDriverTooOldText,
    {"The orvane is terminated.", "Are you sure?", {"OK", "Cancel"}, 2, 2, "Confirmation Message"},
    {"Reset Error Action?", " ", {"OK", "Cancel"}, 2, 1, "Reset Message"},
    {"The SMART log file has not been opened.",
     "Please check account authority.",
     {"OK"},
     1,
     1,
     "Error Message"},
    {"The settings store cannot be read.", " ", {"OK"}, 1, 1, "Error Message"},
    {"The monitor's single-instance lock cannot be made.", " ", {"OK"}, 1, 1, "Error Message"},
};
// One row per message, in the order of their numbers.
static_assert(std::size(kTexts) == static_cast<size_t>(Message::GuardNotMade));

} // namespace

int ShowMessage(Message message, const char* line2) {
    return ShowMessageText(kTexts[static_cast<int>(message) - 1], line2);
}

bool Confirmed(int result) {
    return result == kFirstButton;
}

void ReportStoreProblem(const StoreProblem& problem) {
    const std::string text = "The settings store cannot be read: " + problem.detail;
    std::fprintf(stderr, "qvwatch: %s\n", text.c_str());
    SystemLog(kLogError, "qvwatch", text);
}

void ReportEventLogProblem() {
    const std::string text = "The event log cannot be written: " + StatePath("eventlog.db") +
                             " is damaged or cannot be written; records go to syslog only";
    std::fprintf(stderr, "qvwatch: %s\n", text.c_str());
    SystemLog(kLogError, "qvwatch", text);
}

void ReportInstanceGuardProblem(const std::string& problem) {
    const std::string text = "The single-instance lock of this machine cannot be made (" + problem +
                             "); the monitor does not start, as another one may drive the panel";
    std::fprintf(stderr, "qvwatch: %s\n", text.c_str());
    SystemLog(kLogError, "qvwatch", text);
}

void ReportEventLogRecovered() {
    std::fprintf(stderr, "qvwatch: The event log can be written again\n");
    SystemLog(kLogNotice, "qvwatch", "The event log can be written again");
}

void ReportStoreRecovered() {
    std::fprintf(stderr, "qvwatch: The settings store can be read again\n");
    SystemLog(kLogNotice, "qvwatch", "The settings store can be read again");
}

} // namespace qv::monitor
