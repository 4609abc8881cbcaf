qv_add_test(tools_qvevents_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/QvEventsTest.cpp
    LIBS qveventsformat qvsystem)
add_dependencies(tools_qvevents_tests qvevents)
