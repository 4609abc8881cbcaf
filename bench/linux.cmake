# One poll of the monitor on the Linux backend over the recorded panel tree beside the simulated
# board's, in the same run.
add_executable(linux_poll_bench ${CMAKE_CURRENT_LIST_DIR}/LinuxPollBench.cpp ${CMAKE_CURRENT_LIST_DIR}/MonitorBenchSetup.cpp)
target_link_libraries(linux_poll_bench PRIVATE qvmonitor qvbackend qvsimboard qvlinuxboard benchmark::benchmark)
target_compile_definitions(linux_poll_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
