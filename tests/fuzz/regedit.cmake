# Settings files (REGEDIT4): qvreg's own import and export against the real settings store, so the
# registry calls and their SQLite store are built in too. Seeds: real exports in corpus/RegeditFuzz.
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
# The stores tell the system log what they meet (SystemLog, the journal's client).
file(GLOB QV_FUZZ_REGISTRY_SOURCES CONFIGURE_DEPENDS ${QV_TOP}/platform/registry/*.cpp ${QV_TOP}/platform/sqlite/*.cpp
    ${QV_TOP}/platform/systemlog/*.cpp ${QV_TOP}/platform/SystemLog.cpp)
qv_fuzz_target(RegeditFuzz SOURCES ${QV_TOP}/tools/qvreg/Commands.cpp ${QV_TOP}/tools/qvreg/RegText.cpp
    ${QV_FUZZ_REGISTRY_SOURCES} ${QV_TOP}/platform/RegistryLimits.cpp ${QV_TOP}/platform/OneLine.cpp
    ${QV_TOP}/platform/StateDir.cpp ${QV_TOP}/platform/StoreWait.cpp)
target_link_libraries(RegeditFuzz PRIVATE SQLite::SQLite3 Threads::Threads PkgConfig::SYSTEMD)
