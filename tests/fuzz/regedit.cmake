# Settings files (REGEDIT4): qvreg's own import and export against the real settings store, so the
# registry calls and their SQLite store are built in too. Seeds: real exports in corpus/RegeditFuzz.
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
file(GLOB QV_FUZZ_REGISTRY_SOURCES ${QV_TOP}/platform/registry/*.cpp ${QV_TOP}/platform/sqlite/*.cpp)
qv_fuzz_target(RegeditFuzz SOURCES ${QV_TOP}/tools/qvreg/Commands.cpp ${QV_TOP}/tools/qvreg/RegText.cpp
    ${QV_FUZZ_REGISTRY_SOURCES} ${QV_TOP}/platform/RegistryLimits.cpp ${QV_TOP}/platform/OneLine.cpp
    ${QV_TOP}/platform/StateDir.cpp ${QV_TOP}/platform/StoreWait.cpp)
target_link_libraries(RegeditFuzz PRIVATE SQLite::SQLite3 Threads::Threads)
