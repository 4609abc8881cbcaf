qv_add_test(platform_shell_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShellTest.cpp LIBS qvsystem)
