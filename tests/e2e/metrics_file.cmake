# The metrics file of the real qvwatch, checked with promtool, its values against the board while
# +12V fails and after Reset (clicked on an X server of its own).
add_test(NAME e2e_metrics_file COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/metrics_file.sh $<TARGET_FILE_DIR:qvwatch>)
set_tests_properties(e2e_metrics_file PROPERTIES TIMEOUT 90 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
