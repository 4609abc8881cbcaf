// qvsim: reads and changes the simulated board from the shell.
#include "SimArgs.h"
#include "SimHelp.h"
#include "SimKeys.h"
#include "SimShow.h"
#include "devices/common/ChannelTable.h"
#include "devices/sim/Board.h"
#include "platform/StateDir.h"
#include "platform/StoreWait.h"
#include "tools/common/InputFile.h"
#include "tools/common/ToolMain.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Exit codes. 1 covers bad words and values, including limits that contradict each other; 2 covers
// a board that cannot be opened, read or changed, and a file that cannot be written.
constexpr int kDone = 0;
constexpr int kBadArguments = 1;
constexpr int kBoardFailed = 2;

using qvsim::Change;

// Returns the exit code so that callers can report and leave in one statement. Messages go to
// stderr, which leaves stdout to the answers that scripts read.
int Usage(const std::string& message) {
    std::cerr << "qvsim: " << message << "\nqvsim --help shows the commands.\n";
    return kBadArguments;
}

// Must be called while the failed board object still exists, as the reason is taken from it; a
// general text stands in when it has none.
int BoardError(const qv::sim::Board& board, const std::string& what) {
    std::cerr << "qvsim: " << what << ": " << (board.Error().empty() ? "the board refused it" : board.Error())
              << "\n";
    return kBoardFailed;
}

// The board, opened only once the arguments are known to be good.
bool Open(qv::sim::Board& board) {
    // A board that cannot be where it should be is an error, never a fresh factory board.
    if (const std::string problem = qv::StateDirProblem(); !problem.empty()) {
        std::cerr << "qvsim: " << problem << "\n";
        return false;
    }
    if (board.IsOpen())
        return true;
    std::cerr << "qvsim: cannot open the board " << board.Path() << ": " << board.Error() << "\n";
    // Damage is recognised by the wording of the error, so this hint depends on that text staying
    // the same.
    if (board.Error().find("not a database") != std::string::npos)
        std::cerr << "qvsim: the file is damaged; remove it and the next use starts from the factory board\n";
    return false;
}

// Runs the changes in two passes, first the checks and then the changes themselves, both in the
// order typed. A check that fails in the first pass therefore ends the command before the board is
// touched.
int Apply(std::vector<Change>& changes) {
    qv::sim::Board board;
    if (!Open(board))
        return kBoardFailed;
    // The snapshot is needed for checks alone, so a command made of simple changes does without
    // it.
    bool needsCheck = false;
    for (const auto& c : changes)
        needsCheck = needsCheck || c.check;
    if (needsCheck) {
        auto working = board.Snapshot();
        if (!working)
            return BoardError(board, "cannot read the board");
        // All checks share one working copy, and each leaves its change in it for the next.
        for (const auto& c : changes)
            if (c.check)
                if (std::string e = c.check(*working); !e.empty())
                    return Usage(e);
    }
    // The first change that fails ends the loop with exit code 2; nothing here takes back the ones
    // before it.
    for (const auto& c : changes)
        if (!c.apply(board))
            return BoardError(board, "cannot set " + c.what);
    return kDone;
}

// Changes named by a list of words, each turned into a change by make (which sets error).
template <class F> int ApplyEach(const std::vector<std::string>& words, F&& make) {
    if (words.empty())
        return Usage("give at least one name");
    std::vector<Change> changes;
    for (const auto& w : words) {
        std::string error;
        auto c = make(w, error);
        if (!c)
            return Usage(error);
        changes.push_back(std::move(*c));
    }
    return Apply(changes);
}

// The key is checked before the board is opened, so a misspelt key gives exit code 1 even when the
// board is unavailable.
int Get(const std::vector<std::string>& args) {
    if (args.size() != 1)
        return Usage("get takes one key");
    std::string error;
    if (!qvsim::CheckGetKey(args[0], error))
        return Usage(error);
    qv::sim::Board board;
    if (!Open(board))
        return kBoardFailed;
    auto s = board.Snapshot();
    if (!s)
        return BoardError(board, "cannot read the board");
    std::cout << qvsim::GetKey(*s, args[0]) << "\n";
    return kDone;
}

int Set(const std::vector<std::string>& args) {
    // No arguments need a test of their own, because 0 is an even number too.
    if (args.empty() || args.size() % 2 != 0)
        return Usage("set takes pairs of KEY VALUE");
    std::vector<Change> changes;
    // Steps over pairs: with four words, i is 0 and then 2, and i + 1 stays in range because the
    // count is even.
    for (size_t i = 0; i < args.size(); i += 2) {
        std::string error;
        auto c = qvsim::ParseSet(args[i], args[i + 1], error);
        if (!c)
            return Usage(error);
        changes.push_back(std::move(*c));
    }
    return Apply(changes);
}

// Raising and clearing are the same as setting the key "event.NAME" to 1 or 0, so names are
// checked by ParseSet.
int Events(const std::vector<std::string>& args, bool raise) {
    // "all" is a special word only for clear and only when it stands alone; otherwise it is looked
    // up as an event name like the rest.
    if (!raise && args.size() == 1 && args[0] == "all") {
        qv::sim::Board board;
        if (!Open(board))
            return kBoardFailed;
        return board.ClearAllEvents() ? kDone : BoardError(board, "cannot clear the events");
    }
    return ApplyEach(args, [&](const std::string& w, std::string& error) {
        return qvsim::ParseSet("event." + w, raise ? "1" : "0", error);
    });
}

// Works like Events, with the keys "fail.NAME"; here too "all" is special only for unfail and on
// its own.
int Faults(const std::vector<std::string>& args, bool fail) {
    if (!fail && args.size() == 1 && args[0] == "all") {
        qv::sim::Board board;
        if (!Open(board))
            return kBoardFailed;
        return board.ClearFailingCalls() ? kDone : BoardError(board, "cannot clear the failing calls");
    }
    return ApplyEach(args, [&](const std::string& w, std::string& error) -> std::optional<Change> {
        // Tested before ParseSet so that the message speaks of the call the operator typed and not
        // of a key.
        if (!qv::sim::CallFromName(w)) {
            error = "'" + w + "' is not a call of the device libraries (qvsim --help lists them)";
            return std::nullopt;
        }
        return qvsim::ParseSet("fail." + w, fail ? "1" : "0", error);
    });
}

// load and save use the same layout, the data sector followed by the thresholds, so a saved file
// can be loaded again.
int Smart(const std::vector<std::string>& args) {
    if (args.size() != 3 || (args[0] != "load" && args[0] != "save"))
        return Usage("smart takes: load DISK FILE, or save DISK FILE");
    if (args[1] != "0" && args[1] != "1")
        return Usage("'" + args[1] + "' is not disk 0 or 1");
    // The test above leaves only "0" and "1", so the digit itself gives the index: '1' - '0' is 1.
    const int disk = args[1][0] - '0';
    const std::string& file = args[2];
    constexpr size_t kSize = 2 * qv::sim::kSectorSize;
    if (args[0] == "load") {
        constexpr const char* kLayout =
            "it must hold 1024 bytes: the 512-byte SMART data sector, then the 512-byte threshold sector";
        std::string bytes, error;
        // The file is read and measured before the board is opened, so an unsuitable file changes
        // nothing and counts as a bad argument.
        if (!qv::tools::ReadInputFile(file, kSize, &bytes, &error))
            return Usage(error + "; " + kLayout);
        // The size must match exactly, because the copies below split the bytes at a fixed place;
        // with fewer than 512 bytes the first would run past the end.
        if (bytes.size() != kSize)
            return Usage(file + " holds " + std::to_string(bytes.size()) + " bytes; " + kLayout);
        qv::sim::Sector data{}, thresholds{};
        std::copy(bytes.begin(), bytes.begin() + qv::sim::kSectorSize, data.begin());
        std::copy(bytes.begin() + qv::sim::kSectorSize, bytes.end(), thresholds.begin());
        qv::sim::Board board;
        if (!Open(board))
            return kBoardFailed;
        return board.SetSmartSectors(disk, data, thresholds) ? kDone
                                                             : BoardError(board, "cannot load " + file);
    }
    qv::sim::Board board;
    if (!Open(board))
        return kBoardFailed;
    auto s = board.Snapshot();
    if (!s)
        return BoardError(board, "cannot read the board");
    // Opening truncates an existing file, so it waits until the snapshot has been read; a board
    // that fails leaves the old file as it was.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const auto& d = s->disks[static_cast<size_t>(disk)];
    out.write(reinterpret_cast<const char*>(d.smartData.data()), qv::sim::kSectorSize);
    out.write(reinterpret_cast<const char*>(d.smartThresholds.data()), qv::sim::kSectorSize);
    out.close(); // a write the buffer held back fails here
    // The stream remembers failures, so this one test covers opening, both writes and closing.
    if (!out) {
        std::cerr << "qvsim: cannot write " << file << "\n";
        return kBoardFailed;
    }
    return kDone;
}

// Picks the command by its first word and hands the remaining words on.
int Main(std::vector<std::string> args) {
    if (args.empty())
        return Usage("no command given");
    // A copy, not a reference: after the erase, args[0] is the next word or does not exist.
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << qvsim::HelpText();
        return kDone;
    }
    // Both commands take no words and need an open board, so they share these steps; reset leaves
    // before a snapshot is taken.
    if (command == "show" || command == "reset") {
        if (!args.empty())
            return Usage(command + " takes no arguments");
        qv::sim::Board board;
        if (!Open(board))
            return kBoardFailed;
        if (command == "reset")
            return board.Reset() ? kDone : BoardError(board, "cannot reset the board");
        auto s = board.Snapshot();
        if (!s)
            return BoardError(board, "cannot read the board");
        std::cout << qvsim::ShowBoard(*s, board.Path());
        return kDone;
    }
    if (command == "get")
        return Get(args);
    if (command == "set")
        return Set(args);
    if (command == "raise" || command == "clear")
        return Events(args, command == "raise");
    if (command == "fail" || command == "unfail")
        return Faults(args, command == "fail");
    if (command == "smart")
        return Smart(args);
    return Usage("unknown command '" + command + "'");
}

} // namespace

int main(int argc, char** argv) {
    // Set before RunTool starts the command, so that it already holds when the first board is
    // opened.
    qv::SetStoreWaitLimit(qv::kToolStoreWait); // a tool may wait out the monitor's driver calls
    return qv::tools::RunTool("qvsim", [&] { return Main(std::vector<std::string>(argv + 1, argv + argc)); });
}
