# The poll with the metrics file off beside on (target: on costs under 10 % more CPU).
add_executable(metrics_poll_bench ${CMAKE_CURRENT_LIST_DIR}/MetricsPollBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/MonitorBenchSetup.cpp)
target_link_libraries(metrics_poll_bench PRIVATE qvmonitor qvsimboard benchmark::benchmark)
