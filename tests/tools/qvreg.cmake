qv_add_test(tools_qvreg_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/qvreg/QvregTest.cpp
    LIBS qvsettings SQLite::SQLite3)
target_compile_definitions(tools_qvreg_tests PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(tools_qvreg_tests qvreg)
