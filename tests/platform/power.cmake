qv_add_test(platform_power_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/PowerTest.cpp LIBS qvsystem)
