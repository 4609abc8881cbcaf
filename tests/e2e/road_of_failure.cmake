# The road of one failure through the real qvwatch: one ctest test per case, so they run in
# parallel (each has its own state folder and board).
foreach(case actions-user actions-supervisor shutdown shutdown-force)
    add_test(NAME e2e_road_of_failure_${case}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/road_of_failure.sh $<TARGET_FILE_DIR:qvwatch> ${case})
    set_tests_properties(e2e_road_of_failure_${case} PROPERTIES TIMEOUT 60
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()
