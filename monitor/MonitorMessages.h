#pragma once
// The monitor's message boxes, as one table: start-up (1, 2), driver check (3, 4), Close (5),
// Reset (6), a SMART log file that cannot be written (7) and a settings store that cannot be read
// (8, whose second line is the reason), the machine-wide guard that cannot be made on real
// hardware (9, with the reason). Each is a CQV_MdlMsgbox without owner.

#include <string>
#include <vector>

namespace qv {
struct StoreProblem;
}

namespace qv::monitor {

enum class Message {
    AlreadyRunning = 1,
    SocketsFailed = 2,
    DriverNotFound = 3,
    DriverTooOld = 4,
    ConfirmClose = 5,
    ConfirmReset = 6,
    SmartLogNotOpened = 7,
    StoreUnreadable = 8,
    GuardNotMade = 9,
};

// Shows the box (line2, when given, in place of its own second line) and returns DoModal's
// result; only 5500 (the first button) is a confirmation.
int ShowMessage(Message message, const char* line2 = nullptr);
bool Confirmed(int result);

// Says on standard error and to syslog that the settings store cannot be read, and why; and,
// at the end of such a time, that it can be read again.
void ReportStoreProblem(const StoreProblem& problem);
void ReportStoreRecovered();
// The same for an event log that cannot take records: damaged or unwritable, or (full) a disk
// without space.
void ReportEventLogProblem(bool full);
void ReportEventLogRecovered();
// The same for the monitor's settings gone from a store that can be read.
void ReportSettingsMissing();
void ReportSettingsBack();
// The same for driver calls that fail at every poll (items: what they serve, "+12V"), and for
// the poll at which none fail any more.
void ReportDriverCallsFail(const std::vector<std::string>& items);
void ReportDriverCallsWork();
// Says on standard error and to syslog that the monitor does not start without its guard.
void ReportInstanceGuardProblem(const std::string& problem);

} // namespace qv::monitor
