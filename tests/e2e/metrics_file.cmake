# The metrics file of the real qvwatch, checked with promtool, its values against the board while
# +12V fails and after Reset (clicked on an X server of its own).
qv_add_x_test(e2e_metrics_file 90 bash ${CMAKE_CURRENT_LIST_DIR}/metrics_file.sh $<TARGET_FILE_DIR:qvwatch>)
