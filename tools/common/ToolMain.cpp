/*
 * Runs a tool's body, turns an escaping exception into a message and a failure status, and then
 * flushes standard output. A failed flush overrides whatever status the body returned.
 */
#include "tools/common/ToolMain.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

namespace qv::tools {
namespace {

// Pushes out what is buffered for standard output; false when any of it was lost.
bool FlushOutput(int* error) {
    // Cleared so that an old error is not reported as the reason for a lost output.
    errno = 0;
    std::cout.flush();
    bool ok = !std::cout.fail();
    *error = errno;
    // C++ streams and C stdio can each hold buffered text, so both are flushed and checked.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        ok = false;
    if (*error == 0)
        *error = errno;
    return ok;
}

} // namespace

int RunTool(const char* program, const std::function<int()>& body) {
    int status = kExitFailure;
    try {
        status = body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        status = kExitFailure;
    } catch (...) {
        std::fprintf(stderr, "%s: an unexpected failure\n", program);
        status = kExitFailure;
    }
    int error = 0;
    if (!FlushOutput(&error)) {
        std::fprintf(stderr, "%s: cannot write the output%s%s\n", program, error ? ": " : "",
                     error ? std::strerror(error) : "");
        return kExitFailure;
    }
    return status;
}

} // namespace qv::tools
