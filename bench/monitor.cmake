# The monitor's poll: CPU time of one OnTimer with every channel monitored (target: median < 1 ms).
add_executable(monitor_poll_bench ${CMAKE_CURRENT_LIST_DIR}/MonitorPollBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/MonitorBenchSetup.cpp)
target_link_libraries(monitor_poll_bench PRIVATE qvmonitor qvsimboard benchmark::benchmark)
