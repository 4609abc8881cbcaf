qv_add_test(platform_registry_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/registry/KeyPathTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/registry/RegistryApiTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/registry/RegistryLockedTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/registry/RegistryScopeTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/registry/RegistryPollCacheTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/registry/RegistryTwoProcessTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/registry/RegistryUnwritableTest.cpp
    LIBS qvsystem SQLite::SQLite3)

# The second process of the two-process test.
add_executable(qvtest_registry_rewriter ${CMAKE_CURRENT_LIST_DIR}/registry/RegistryRewriter.cpp)
target_link_libraries(qvtest_registry_rewriter PRIVATE qvsystem)
add_dependencies(platform_registry_tests qvtest_registry_rewriter)
