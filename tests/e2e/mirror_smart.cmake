# The mirror set and SMART through the real qvwatch. The mirror cases read the window's boxes on
# an X server of their own.
foreach(mode user supervisor)
    add_test(NAME e2e_mirror_disk_${mode}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/mirror_disk.sh $<TARGET_FILE_DIR:qvwatch> ${mode})
    set_tests_properties(e2e_mirror_disk_${mode} PROPERTIES TIMEOUT 90 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
endforeach()
foreach(mode user supervisor)
    add_test(NAME e2e_smart_check_${mode}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/smart_check.sh $<TARGET_FILE_DIR:qvwatch> ${mode})
    set_tests_properties(e2e_smart_check_${mode} PROPERTIES TIMEOUT 60 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()
add_test(NAME e2e_smart_log_box COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/smart_log_box.sh $<TARGET_FILE_DIR:qvwatch>)
set_tests_properties(e2e_smart_log_box PROPERTIES TIMEOUT 90 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
