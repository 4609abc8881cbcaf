qv_add_test(tools_qvsim_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/qvsim/QvsimTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ToolRun.cpp
    LIBS qvdrvio qvsimboard)
add_dependencies(tools_qvsim_tests qvsim)
