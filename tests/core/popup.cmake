qv_add_test(core_popup_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PopupTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EventTestSupport.cpp
    LIBS qvcore qvsimboard)
