/*
 * Runs a built tool with its arguments and returns status and output; RunTool gathers both
 * streams, RunToolInto sends standard output to the caller's path and gathers only standard error.
 */
#include "tests/tools/ToolRun.h"

#include "platform/StateDir.h"

namespace qv::test {
namespace {

std::vector<std::string> Command(const std::string& tool, const std::vector<std::string>& args) {
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

} // namespace

RunResult RunTool(const std::string& tool, const std::vector<std::string>& args) {
    return RunProgram(Command(tool, args));
}

RunResult RunToolInto(const std::string& tool, const std::vector<std::string>& args,
                      const std::string& outPath) {
    const std::string errPath = qv::StateDir() + "-" + tool + ".err";
    RunResult result;
    {
        ChildProcess child(Command(tool, args), ChildOptions{{}, "/dev/null", outPath, errPath});
        result.status = child.Wait(60000).value_or(-1);
    }
    // Read after the block has destroyed the child, which ends one still running, so nothing more
    // is being written to the file.
    result.err = ReadFile(errPath);
    std::remove(errPath.c_str());
    return result;
}

} // namespace qv::test
