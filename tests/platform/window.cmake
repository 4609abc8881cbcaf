qv_add_test(platform_window_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/WindowTestDialogs.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WindowUnitsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WindowMessagesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WindowDialogTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WindowControlsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WindowGeometryTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WindowTrayTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WindowSendWaitTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WindowSheetTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WindowInputControlsTest.cpp
    LIBS qvwindow)
