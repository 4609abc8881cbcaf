qv_add_test(devices_simboard_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SimBoardTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SimSectorTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/SimRowsTest.cpp
    LIBS qvsimboard qvbackend SQLite::SQLite3)
qv_add_test(devices_driver_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SimDriverTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SimPollTest.cpp
    LIBS qvdrvio qvsmart qvdevmem qvbklt qvsimboard qvbackend SQLite::SQLite3)
qv_add_test(devices_backend_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/BackendSeamTest.cpp
    LIBS qvdrvio qvsmart qvbackend)
