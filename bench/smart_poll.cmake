# The poll that checks SMART of both disks with 30 rules each, beside the ordinary poll: CPU time
# of one OnTimer (target: the SMART poll's median < 1.5 ms).
add_executable(smart_poll_bench ${CMAKE_CURRENT_LIST_DIR}/SmartPollBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/MonitorBenchSetup.cpp)
target_link_libraries(smart_poll_bench PRIVATE qvmonitor qvsimboard benchmark::benchmark)
