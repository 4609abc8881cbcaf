add_executable(registry_bench ${CMAKE_CURRENT_LIST_DIR}/RegistryBench.cpp)
target_link_libraries(registry_bench PRIVATE qvsettings benchmark::benchmark)
