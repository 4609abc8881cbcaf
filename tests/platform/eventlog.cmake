qv_add_test(platform_eventlog_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/EventLogTest.cpp
    LIBS qvsystem SQLite::SQLite3)
