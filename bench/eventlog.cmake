# One event-log record as the event engine writes it: wall time per record.
add_executable(eventlog_bench ${CMAKE_CURRENT_LIST_DIR}/EventLogBench.cpp)
target_link_libraries(eventlog_bench PRIVATE qvsystem benchmark::benchmark)
