#include "settings/StoreHealth.h"

#include "platform/Registry.h"
#include "platform/StateDir.h"

#include <atomic>

namespace qv {
namespace {

std::atomic<LONG> g_failure{ERROR_SUCCESS};
std::atomic<unsigned long> g_failuresNoted{0};

// Statuses that answer a question about one key or value rather than say the store failed.
bool IsAnswer(LONG status) {
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND || status == ERROR_MORE_DATA ||
           status == ERROR_NO_MORE_ITEMS || status == ERROR_KEY_DELETED;
}

} // namespace

void NoteStoreStatus(LONG status) {
    if (IsAnswer(status))
        return;
    g_failuresNoted.fetch_add(1, std::memory_order_relaxed);
    LONG none = ERROR_SUCCESS;
    g_failure.compare_exchange_strong(none, status);
}

unsigned long StoreFailuresNoted() {
    return g_failuresNoted.load(std::memory_order_relaxed);
}

LONG TakeStoreFailure(StoreProblem* problem) {
    const LONG status = g_failure.exchange(ERROR_SUCCESS);
    if (problem && status != ERROR_SUCCESS)
        *problem = ProblemOf(status);
    return status;
}

StoreProblem ProblemOf(LONG status) {
    if (const std::string folder = StateDirProblem(); !folder.empty())
        return {"The state folder cannot be used.", folder};
    const std::string path = RegistryPath();
    if (RegistryHeld())
        return {"registry.db is locked.", path + " is locked by another process"};
    switch (status) {
    case ERROR_ACCESS_DENIED:
        return {"Access to registry.db is denied.", "access to " + path + " is denied"};
    case ERROR_FILE_NOT_FOUND:
        return {"No settings, and none can be written.", path + " holds no settings and cannot be written"};
    default:
        return {"registry.db is damaged or unreadable.",
                path + " is damaged or cannot be read (status " + std::to_string(status) + ")"};
    }
}

LONG SettingsPresence() {
    HKEY key = 0;
    LONG status = RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820", 0, KEY_READ, &key);
    DWORD subKeys = 0;
    if (status == ERROR_SUCCESS) {
        status = RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr);
        RegCloseKey(key);
    }
    return status == ERROR_SUCCESS && subKeys == 0 ? ERROR_FILE_NOT_FOUND : status;
}

bool CheckSettingsStore(StoreProblem* problem) {
    if (const std::string folder = StateDirProblem(); !folder.empty()) {
        *problem = {"The state folder cannot be used.", folder};
        return false;
    }
    // The defaults have been written: the settings' own key must be there to be read.
    const LONG info = SettingsPresence();
    if (info == ERROR_SUCCESS) {
        // A store damaged past its first pages still opens; a quick check reads it all once.
        std::string finding;
        if (CheckRegistryIntegrity(&finding) == ERROR_SUCCESS || RegistryHeld())
            return true;
        *problem = {"registry.db is damaged.", RegistryPath() + " is damaged: " + finding};
        return false;
    }
    // Another process holding the store locked is no damage: the monitor starts, and its polls
    // tell the operator until the store can be read.
    if (RegistryHeld())
        return true;
    *problem = ProblemOf(info);
    return false;
}

} // namespace qv
