qv_add_test(platform_string_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/CStringTest.cpp LIBS qvsystem)
