# An operator changes settings in the real qvconfig while the real qvwatch runs, on an X server
# of its own (e2e_under_xvfb, xdotool's keys).
qv_add_x_test(e2e_config_sheet 120 bash ${CMAKE_CURRENT_LIST_DIR}/config_sheet.sh $<TARGET_FILE_DIR:qvconfig>)
