#include "monitor/MonitorMessages.h"

#include "core/CQV_MdlMsgbox.h"
#include "platform/StateDir.h"
#include "platform/SystemLog.h"
#include "settings/StoreHealth.h"

#include <cstdio>

namespace qv::monitor {
namespace {

constexpr int kFirstButton = 5500;

constexpr MessageText kTexts[] = {
    {"Orvane has started.", "Terminate the orvane in starting.", "OK", nullptr, "Error Message", 1, 1},
    {"Sockets initialization failed.", " ", "OK", nullptr, "Error Message", 1, 1},
    {"The orvane driver not found.", "Install the latest driver.", "OK", nullptr, "Error Message", 1, 1},
    {"The old orvane driver version.", "Update the driver.", "OK", nullptr, "Error Message", 1, 1},
    {"The orvane is terminated.", "Are you sure?", "OK", "Cancel", "Confirmation Message", 2, 2},
    {"Reset Error Action?", " ", "OK", "Cancel", "Reset Message", 2, 1},
    {"The SMART log file has not been opened.", "Please check account authority.", "OK", nullptr,
     "Error Message", 1, 1},
    {"The settings store cannot be read.", " ", "OK", nullptr, "Error Message", 1, 1},
    {"The monitor's single-instance lock cannot be made.", " ", "OK", nullptr, "Error Message", 1, 1},
};

} // namespace

const MessageText& TextOf(Message message) {
    return kTexts[static_cast<int>(message) - 1];
}

int ShowMessage(Message message) {
    return ShowMessage(message, TextOf(message).line2);
}

int ShowMessage(Message message, const char* line2) {
    const MessageText& t = TextOf(message);
    CQV_MdlMsgbox box;
    box.m_strMessage[0] = t.line1;
    box.m_strMessage[1] = line2;
    box.m_strButton[0] = t.button1;
    if (t.button2)
        box.m_strButton[1] = t.button2;
    box.m_strTitle = t.title;
    box.m_nButtonCount = t.buttonCount;
    box.m_nDefaultButton = t.defaultButton;
    return box.DoModal();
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
