qv_add_test(tools_environment_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ToolEnvironmentTest.cpp
    LIBS qvsystem)
add_dependencies(tools_environment_tests qvreg qvevents qvsim qvshot qvremote qvconfig)
