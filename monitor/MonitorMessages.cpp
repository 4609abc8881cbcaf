#include "monitor/MonitorMessages.h"

#include "core/CQV_MdlMsgbox.h"
#include "core/MessageText.h"
#include "platform/Registry.h"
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

namespace {

void Tell(int priority, const std::string& text) {
    std::fprintf(stderr, "qvwatch: %s\n", text.c_str());
    SystemLog(priority, "qvwatch", text);
}

} // namespace

void ReportStoreProblem(const StoreProblem& problem) {
    Tell(kLogError, "The settings store cannot be read: " + problem.detail);
}

void ReportEventLogProblem(bool full) {
    const std::string log = StatePath("eventlog.db");
    Tell(kLogError,
         "The event log cannot be written: " +
             (full ? "the disk of " + log + " is full" : log + " is damaged or cannot be written") +
             "; its records are in syslog and kept in memory (the last 10000) until the log "
             "can take them");
}

void ReportSettingsMissing() {
    Tell(kLogError, "The monitor's settings are missing: " + RegistryPath() +
                        " holds no key SOFTWARE\\QV3820; every setting counts as off, so nothing is "
                        "monitored, until they are back");
}

void ReportSettingsBack() {
    Tell(kLogNotice, "The monitor's settings are back");
}

void ReportInstanceGuardProblem(const std::string& problem) {
    const std::string text = "The single-instance lock of this machine cannot be made (" + problem +
                             "); the monitor does not start, as another one may drive the panel";
    std::fprintf(stderr, "qvwatch: %s\n", text.c_str());
    SystemLog(kLogError, "qvwatch", text);
}

void ReportEventLogRecovered() {
    Tell(kLogNotice, "The event log can be written again");
}

void ReportStoreRecovered() {
    Tell(kLogNotice, "The settings store can be read again");
}

void ReportDriverCallsFail(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items)
        list += (list.empty() ? "" : ", ") + item;
    Tell(kLogError, "Driver calls fail: " + list +
                        "; the monitor cannot watch them until the calls work (the board's own lines "
                        "say why)");
}

void ReportDriverCallsWork() {
    Tell(kLogNotice, "Driver calls work again");
}

} // namespace qv::monitor
