qv_add_test(platform_beep_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/BeepTest.cpp LIBS qvsystem)
