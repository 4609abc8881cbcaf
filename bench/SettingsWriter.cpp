// Load for bench/poll_under_load.sh: writes one setting RATE times a second for SECONDS into the
// store of QV_STATE_DIR, each write its own commit, so a monitor on the same store finds it changed
// at nearly every poll and cannot keep what it read. The value is one no program reads; every
// commit still counts as a change. Prints how many writes it made; exits 1 when one failed.
#include "platform/Registry.h"
#include "platform/StoreWait.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_settings_writer RATE SECONDS\n");
        return 1;
    }
    const int rate = std::atoi(argv[1]);
    const int seconds = std::atoi(argv[2]);
    if (rate <= 0 || seconds <= 0) {
        std::fprintf(stderr, "bench_settings_writer: RATE and SECONDS must be positive\n");
        return 1;
    }
    qv::SetStoreWaitLimit(qv::kToolStoreWait);
    HKEY key = 0;
    LONG status = RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\LOADTEST", 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        std::fprintf(stderr, "bench_settings_writer: cannot create the key: %ld\n",
                     static_cast<long>(status));
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const auto step = std::chrono::microseconds(1'000'000 / rate);
    const auto start = Clock::now();
    auto next = start;
    long writes = 0;
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        const std::string text = std::to_string(writes);
        status = RegSetValueEx(key, "Counter", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>(text.size() + 1));
        if (status != ERROR_SUCCESS) {
            std::fprintf(stderr, "bench_settings_writer: write %ld failed: %ld\n", writes,
                         static_cast<long>(status));
            RegCloseKey(key);
            return 1;
        }
        ++writes;
        next += step;
        std::this_thread::sleep_until(next);
    }
    RegCloseKey(key);
    std::printf("%ld\n", writes);
    return 0;
}
