#pragma once
// Runs a built tool (qvsim, qvremote ...) with arguments, no shell, in the test's state folder;
// its standard output and error are collected through files, so no pipe can fill up.
#include <string>
#include <vector>

namespace qv::test {

struct RunResult {
    int status = -1; // exit status, -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Starts the tool without waiting; Wait gives its result. stdoutPath, when given, receives the
// standard output instead (/dev/full: a tool whose output cannot be written).
struct Started {
    int pid = -1;
    std::string outFile;
    std::string errFile;
    bool keepOut = false;
};
Started StartTool(const std::string& tool, const std::vector<std::string>& args,
                  const std::string& stdoutPath = "");
RunResult Wait(const Started& started);
RunResult RunTool(const std::string& tool, const std::vector<std::string>& args);

} // namespace qv::test

namespace qvsim::test {

using qv::test::RunResult;
using qv::test::Started;
using qv::test::Wait;
inline Started StartQvsim(const std::vector<std::string>& args, const std::string& outPath = "") {
    return qv::test::StartTool("qvsim", args, outPath);
}
inline RunResult RunQvsim(const std::vector<std::string>& args) {
    return qv::test::RunTool("qvsim", args);
}
// Standard output sent to outPath (kept; out stays empty).
inline RunResult RunQvsimInto(const std::vector<std::string>& args, const std::string& outPath) {
    return Wait(StartQvsim(args, outPath));
}

} // namespace qvsim::test
