# The real qvwatch on the simulated board, driven from the shell as an operator would.
add_test(NAME e2e_monitor_watchdog
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/monitor_watchdog.sh $<TARGET_FILE_DIR:qvwatch>)
set_tests_properties(e2e_monitor_watchdog PROPERTIES TIMEOUT 60 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
