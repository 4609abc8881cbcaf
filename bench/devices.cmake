add_executable(bench_devices ${CMAKE_CURRENT_LIST_DIR}/devices/DriverCallBench.cpp)
target_link_libraries(bench_devices PRIVATE qvdrvio benchmark::benchmark)
