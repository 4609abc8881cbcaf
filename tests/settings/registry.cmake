qv_add_test(settings_registry_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/registry/CQV_RegistryTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/registry/DefaultSettingsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/registry/RegistryReadersTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/registry/StoreHealthTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/registry/SettingsMemoTest.cpp
    LIBS qvsettings SQLite::SQLite3)
