qv_add_test(platform_system_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/system/NamedMutexTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/system/StateDirTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/system/SystemInfoTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/system/WorkerThreadTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/system/WorkerTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/system/BlockingSocketTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/system/ProcessSnapshotTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/system/SystemLogTest.cpp
    LIBS qvsystem)
target_compile_definitions(platform_system_tests PRIVATE "QV_DATA_DIR=\"${QV_DATA_DIR}\"")

# The other process of the named-mutex tests.
add_executable(qvtest_mutex_holder ${CMAKE_CURRENT_LIST_DIR}/system/MutexHolder.cpp)
target_link_libraries(qvtest_mutex_holder PRIVATE qvsystem)
add_dependencies(platform_system_tests qvtest_mutex_holder)
