# The real qvwatch while another process keeps one of its stores locked: one ctest test per case.
foreach(case eventlog registry registry-exclusive)
    add_test(NAME e2e_store_locked_${case}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/store_locked.sh $<TARGET_FILE_DIR:qvwatch> ${case})
    set_tests_properties(e2e_store_locked_${case} PROPERTIES TIMEOUT 90 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()
