// Helper program of the two-process registry test: rewrites one value COUNT times in the store of
// QV_STATE_DIR, alternating two texts of different length and character and deleting it every
// eighth time. Exits 0 when every write succeeded, 1 (with the failure on stderr) otherwise.
// It writes back to back, as a tool's import does, and waits for the store as tools do.
#include "platform/Registry.h"
#include "platform/StoreWait.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    qv::SetStoreWaitLimit(qv::kToolStoreWait);
    const int count = argc > 1 ? std::atoi(argv[1]) : 3000;
    const std::string texts[] = {std::string(255, 'a'), std::string(17, 'b')};
    HKEY key = 0;
    LONG status = RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\VOLT", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        std::fprintf(stderr, "create: %d\n", static_cast<int>(status));
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        if (i % 8 == 7) {
            status = RegDeleteValue(key, "Popedit");
        } else {
            const std::string& text = texts[i % 2];
            status = RegSetValueEx(key, "Popedit", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                   static_cast<DWORD>(text.size() + 1));
        }
        if (status != ERROR_SUCCESS) {
            std::fprintf(stderr, "write %d: %d\n", i, static_cast<int>(status));
            return 1;
        }
    }
    RegCloseKey(key);
    return 0;
}
