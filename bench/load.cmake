# The settings writer that bench/poll_under_load.sh runs beside a monitor.
add_executable(bench_settings_writer ${CMAKE_CURRENT_LIST_DIR}/SettingsWriter.cpp)
target_link_libraries(bench_settings_writer PRIVATE qvsystem)
