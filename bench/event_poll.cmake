# The monitor's poll with every channel failing and its actions latched: CPU time of one OnTimer
# (target: median < 2 ms).
add_executable(event_poll_bench ${CMAKE_CURRENT_LIST_DIR}/EventPollBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/MonitorBenchSetup.cpp)
target_link_libraries(event_poll_bench PRIVATE qvmonitor qvsimboard benchmark::benchmark)
