qv_add_test(core_event_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/EventEngineTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EventActionsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/EventJournalTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/EventTestSupport.cpp
    LIBS qvcore qvsimboard)
