qv_add_test(core_warning_output_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/WarningOutputsTest.cpp LIBS qvcore qvsimboard)
