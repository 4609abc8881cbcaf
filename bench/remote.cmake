# The remote service against a bare echo (ping-pong latency, rate with 16 in flight, remote ALM
# writes), and the flood client of bench/remote_flood.sh.
add_executable(remote_bench ${CMAKE_CURRENT_LIST_DIR}/RemoteBench.cpp ${CMAKE_CURRENT_LIST_DIR}/RemoteBenchClient.cpp
               ${CMAKE_CURRENT_LIST_DIR}/MonitorBenchSetup.cpp)
target_link_libraries(remote_bench PRIVATE qvmonitor qvsimboard benchmark::benchmark)
