#pragma once
// Runs the built qvsim with arguments (no shell) in the test's state folder.
#include <string>
#include <vector>

namespace qvsim::test {

struct RunResult {
    int status = -1; // exit status, -1 when it did not exit normally
    std::string out;
    std::string err;
};

RunResult RunQvsim(const std::vector<std::string>& args);
// The same with standard output sent to outPath (kept; out stays empty).
RunResult RunQvsimInto(const std::vector<std::string>& args, const std::string& outPath);

// Starts qvsim without waiting; Wait gives its result.
struct Started {
    int pid = -1;
    std::string outFile;
    std::string errFile;
    bool ownsOut = true;
};
Started StartQvsim(const std::vector<std::string>& args, const std::string& outPath = "");
RunResult Wait(const Started& started);

} // namespace qvsim::test
