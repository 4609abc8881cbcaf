qv_add_test(platform_eventlog_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/EventLogTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EventLogHeldTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/EventLogTroubleTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EventLogBatchTest.cpp
    LIBS qvsystem SQLite::SQLite3)

# The writer that is killed right after its reports (or the end of their batch).
add_executable(qvtest_eventlog_killed_writer ${CMAKE_CURRENT_LIST_DIR}/EventLogKilledWriter.cpp)
target_link_libraries(qvtest_eventlog_killed_writer PRIVATE qvsystem)
add_dependencies(platform_eventlog_tests qvtest_eventlog_killed_writer)
