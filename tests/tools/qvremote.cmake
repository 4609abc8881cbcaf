qv_add_test(tools_qvremote_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/qvremote/QvremoteTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ToolRun.cpp
    LIBS qvremotecli qvsystem)
add_dependencies(tools_qvremote_tests qvremote)
