qv_add_test(core_masks_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MasksTest.cpp LIBS qvcore)
