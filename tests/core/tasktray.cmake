qv_add_test(core_tasktray_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/TasktrayTest.cpp LIBS qvcore)
