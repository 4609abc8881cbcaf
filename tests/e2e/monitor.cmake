# The real qvwatch on the simulated board, driven from the shell as an operator would.
add_test(NAME e2e_monitor_watchdog
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/monitor_watchdog.sh $<TARGET_FILE_DIR:qvwatch>)
set_tests_properties(e2e_monitor_watchdog PROPERTIES TIMEOUT 60 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# One monitor per panel: machine-wide on the Linux backend, per board on the simulated one.
add_test(NAME e2e_monitor_guard
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/monitor_guard.sh $<TARGET_FILE_DIR:qvwatch> ${PROJECT_SOURCE_DIR})
set_tests_properties(e2e_monitor_guard PROPERTIES TIMEOUT 90 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
