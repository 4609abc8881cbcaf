# The resident monitor: start-up, window, display and poll, on the simulated board.
set(QV_MONITOR_TEST_SUPPORT ${CMAKE_CURRENT_LIST_DIR}/MonitorFixture.cpp)
qv_add_test(monitor_start_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MonitorStartTest.cpp ${QV_MONITOR_TEST_SUPPORT}
            LIBS qvmonitor qvsimboard)
qv_add_test(monitor_window_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MonitorWindowTest.cpp ${QV_MONITOR_TEST_SUPPORT}
            LIBS qvmonitor qvsimboard)
qv_add_test(monitor_display_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MonitorDisplayTest.cpp ${QV_MONITOR_TEST_SUPPORT}
            LIBS qvmonitor qvsimboard)
qv_add_test(monitor_events_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MonitorEventsTest.cpp ${QV_MONITOR_TEST_SUPPORT}
            LIBS qvmonitor qvsimboard)
qv_add_test(monitor_poll_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MonitorPollTest.cpp ${QV_MONITOR_TEST_SUPPORT}
            LIBS qvmonitor qvsimboard)
qv_add_test(monitor_poll_steps_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/PollStepsTest.cpp ${QV_MONITOR_TEST_SUPPORT}
            LIBS qvmonitor qvsimboard)
# The process tests start the real program.
add_dependencies(monitor_start_tests qvwatch)
qv_add_test(monitor_metrics_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MetricsTest.cpp ${QV_MONITOR_TEST_SUPPORT}
            LIBS qvmonitor qvsimboard)
