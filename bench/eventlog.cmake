# One event-log record as the event engine writes it, beside bare SQLite: wall time per record.
add_executable(eventlog_bench ${CMAKE_CURRENT_LIST_DIR}/EventLogBench.cpp)
target_link_libraries(eventlog_bench PRIVATE qvsystem SQLite::SQLite3 benchmark::benchmark)
add_dependencies(eventlog_bench qvevents) # BM_ListRecords runs it
