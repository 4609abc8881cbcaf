qv_add_test(platform_sqlite_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/sqlite/SqliteDbTest.cpp
    LIBS qvsystem SQLite::SQLite3)
