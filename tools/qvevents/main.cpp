// qvevents: lists the records of the event log, oldest first, newest last.
#include "platform/StateDir.h"
#include "platform/StoreWait.h"
#include "tools/common/ToolMain.h"
#include "tools/qvevents/EventLister.h"

#include <csignal>
#include <iostream>

namespace {

// Set by the signal handler and read by the polling loop of ListEvents, which gets it by
// reference.
std::atomic<bool> g_stop{false};

extern "C" void OnStopSignal(int) {
    // Does no more than store the flag, as little else is allowed inside a signal handler. The
    // loop tests it before and after each sleep, so following ends with kExitOk after about one
    // poll interval at most.
    g_stop.store(true);
}

// The options and exit statuses told here are set in ParseOptions and the kExit constants; change
// them together.
const char* const kHelp =
    "usage: qvevents [-n N] [-f] [--json]\n"
    "Lists the event log (eventlog.db in the state folder, QV_STATE_DIR), oldest record first.\n"
    "\n"
    "  -n N      only the last N records\n"
    "  -f        follow: after the listing, print new records as they are written,\n"
    "            until interrupted (Ctrl-C or SIGTERM)\n"
    "  --json    one JSON object a record and line, with the fields of the line (seq, time, source,\n"
    "            type, id, action and channel or code, strings, data); notes go to standard error\n"
    "  --help    this text\n"
    "\n"
    "One line per record:\n"
    "  <seq>  <local time>  <source>  <type>  <identifier>  <action>, <channel>  \"<string>\"...  data: "
    "<hex>\n"
    "where the action and channel are decoded from the low 16 bits of the identifier\n"
    "(action x 256 + channel). Strings are quoted; control characters in them and in the source\n"
    "are written as \\n, \\t or \\xNN, so one record is always one line.\n"
    "\n"
    "Exit status: 0 listed (also \"no event log yet\" when the log does not exist, and nothing for an\n"
    "empty log); 1 the log is damaged or is not an event log, the state folder cannot be used, or\n"
    "the listing could not be written; 2 bad arguments.\n";

// Arguments come first, so a usage error or --help is answered without touching the state folder.
// ParseOptions reads the whole command line before help is looked at, so --help beside an unknown
// argument still ends with kExitUsage.
int Main(int argc, char** argv) {
    qv::events::Options options;
    std::string error;
    if (!qv::events::ParseOptions(argc, argv, options, error)) {
        std::cerr << "qvevents: " << error << "\n"
                  << "Try 'qvevents --help'.\n";
        return qv::events::kExitUsage;
    }
    if (options.help) {
        std::cout << kHelp;
        return qv::events::kExitOk;
    }
    // The braces zero the remaining fields, sa_flags among them. Both signals share the handler,
    // so Ctrl-C and SIGTERM end a followed listing the same way.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // A log that cannot be where it should be is an error, never "no event log yet".
    if (const std::string problem = qv::StateDirProblem(); !problem.empty()) {
        std::cerr << "qvevents: " << problem << "\n";
        return qv::events::kExitFailure;
    }
    qv::EventLogReader reader;
    // Has to come before the first output on the standard streams; the branches above that print
    // have all returned.
    std::ios::sync_with_stdio(false); // a listing of 100,000 records goes through cout alone
    return qv::events::ListEvents(reader, options, std::cout, std::cerr, g_stop);
}

} // namespace

int main(int argc, char** argv) {
    // Set before RunTool starts Main, so the limit is in place when the log is first read. Main
    // runs inside RunTool, which turns an exception from it into a message and exit status 1.
    qv::SetStoreWaitLimit(qv::kToolStoreWait); // a tool may wait out another writer
    return qv::tools::RunTool("qvevents", [&] { return Main(argc, argv); });
}
