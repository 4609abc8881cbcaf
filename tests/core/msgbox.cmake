qv_add_test(core_msgbox_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MsgboxTest.cpp LIBS qvcore)
