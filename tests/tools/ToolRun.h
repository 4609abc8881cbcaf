#pragma once
// Runs a built tool (qvsim, qvremote ...) with arguments through the tests' child helper
// (tests/support/ChildProcess.h): no shell, output through files, a bounded wait.
#include "tests/support/ChildProcess.h"

#include <string>
#include <vector>

namespace qv::test {

RunResult RunTool(const std::string& tool, const std::vector<std::string>& args);
// The tool's standard output goes to outPath instead (/dev/full: a tool whose output cannot be
// written); out stays empty.
RunResult RunToolInto(const std::string& tool, const std::vector<std::string>& args,
                      const std::string& outPath);

} // namespace qv::test

namespace qvsim::test {

using qv::test::RunResult;
inline RunResult RunQvsim(const std::vector<std::string>& args) {
    return qv::test::RunTool("qvsim", args);
}
inline RunResult RunQvsimInto(const std::vector<std::string>& args, const std::string& outPath) {
    return qv::test::RunToolInto("qvsim", args, outPath);
}

} // namespace qvsim::test
