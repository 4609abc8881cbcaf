# A settings store that cannot be read, at start-up and while qvwatch runs.
foreach(case at-start while-running)
    add_test(NAME e2e_store_damaged_${case}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/store_damaged.sh $<TARGET_FILE_DIR:qvwatch> ${case})
    set_tests_properties(e2e_store_damaged_${case} PROPERTIES TIMEOUT 90
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()
