// Settings files (REGEDIT4 text) against the real settings store. Every input either fails with a
// line number and leaves the store as it was, or its import followed by an export gives a file
// that imports again to the same store (the same export).
#include "platform/Registry.h"
#include "tools/qvreg/Commands.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

std::string g_baseline; // the export of the store every input starts from
std::string g_stateDir;

[[noreturn]] void Fault(const char* what, std::string_view detail) {
    std::fprintf(stderr, "regedit4 fuzz: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

std::string ExportAll() {
    std::string text;
    const qvreg::Outcome outcome = qvreg::ExportSettings(nullptr, &text);
    if (outcome.status != ERROR_SUCCESS)
        Fault("the store cannot be exported", outcome.message);
    return text;
}

// Empties the store and, when baseline is set, writes the starting state.
void Reset(bool baseline) {
    qv::RegistryWriteScope scope;
    RegDeleteTree(HKEY_LOCAL_MACHINE, nullptr);
    RegDeleteTree(HKEY_CURRENT_USER, nullptr);
    if (baseline) {
        const qvreg::Outcome outcome =
            qvreg::ImportSettings("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\QV3820\\VOLT]\n\"Flag\"=\"1\"\n"
                                  "\"Policies\"=hex:00,01\n[HKEY_CURRENT_USER\\Control Panel]\n");
        if (outcome.status != ERROR_SUCCESS)
            Fault("the baseline does not import", outcome.message);
    }
    if (scope.Commit() != ERROR_SUCCESS)
        Fault("the store cannot be reset", "");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A store of its own on a memory file system where there is one: the property needs a real
    // store, and every input commits several times.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string dir = std::string(base) + "/qvfuzz-regedit4-XXXXXX";
    if (!::mkdtemp(dir.data()))
        Fault("cannot make a state folder", dir);
    g_stateDir = dir;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_stateDir, ec);
    });
    ::setenv("QV_STATE_DIR", dir.c_str(), 1);
    Reset(true);
    g_baseline = ExportAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Reset(true);
    const qvreg::Outcome imported = qvreg::ImportSettings(text);
    if (imported.status != ERROR_SUCCESS) {
        if (imported.line <= 0)
            Fault("an import failed without naming a line", imported.message);
        if (ExportAll() != g_baseline)
            Fault("a failed import changed the store", imported.message);
        return 0;
    }
    const std::string first = ExportAll();
    Reset(false);
    const qvreg::Outcome again = qvreg::ImportSettings(first);
    if (again.status != ERROR_SUCCESS)
        Fault("an export does not import again", "line " + std::to_string(again.line) + ": " + again.message);
    if (const std::string second = ExportAll(); second != first)
        Fault("an export imports to another store", first + "\n---- became ----\n" + second);
    return 0;
}
