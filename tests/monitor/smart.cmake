# Mirror disk and SMART: pure rules, log files, and the window's mirror and SMART steps.
qv_add_test(monitor_mirror_rules_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MirrorRulesTest.cpp LIBS qvmonitor)
qv_add_test(monitor_smart_rules_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/SmartRulesTest.cpp LIBS qvmonitor)
qv_add_test(monitor_smart_log_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/SmartLogTest.cpp LIBS qvmonitor)
qv_add_test(monitor_mirror_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MonitorMirrorTest.cpp ${QV_MONITOR_TEST_SUPPORT}
            LIBS qvmonitor qvsimboard)
qv_add_test(monitor_smart_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MonitorSmartTest.cpp ${QV_MONITOR_TEST_SUPPORT}
            LIBS qvmonitor qvsimboard)
target_compile_definitions(monitor_smart_tests PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(monitor_smart_tests qvreg)
