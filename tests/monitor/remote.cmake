# The remote service: its datagram codec, request handler and device map (no window, no socket).
qv_add_test(ecom_wire_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/remote/EcomWireTest.cpp LIBS qvecomwire)
qv_add_test(ecom_handler_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/remote/EcomHandlerTest.cpp LIBS qvecomservice)
qv_add_test(ecom_service_tests
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/remote/EcomServiceTest.cpp ${CMAKE_CURRENT_LIST_DIR}/remote/TestStation.cpp
            LIBS qvmonitor qvsimboard)
qv_add_test(ecom_power_request_tests
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/remote/PowerRequestTest.cpp ${QV_MONITOR_TEST_SUPPORT}
            LIBS qvmonitor qvsimboard)
qv_add_test(ecom_request_log_crash_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/remote/RequestLogCrashTest.cpp
            LIBS qvmonitor)
qv_add_test(monitor_status_record_tests
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/remote/StatusRecordTest.cpp ${QV_MONITOR_TEST_SUPPORT}
            LIBS qvmonitor qvsimboard)
qv_add_test(monitor_remote_settings_tests
            SOURCES ${CMAKE_CURRENT_LIST_DIR}/remote/RemoteSettingsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/remote/TestStation.cpp
                    ${QV_MONITOR_TEST_SUPPORT}
            LIBS qvmonitor qvsimboard)
