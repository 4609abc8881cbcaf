qv_add_test(core_beep_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/BeepTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EventTestSupport.cpp
    LIBS qvcore qvsimboard)
