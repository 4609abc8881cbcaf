# An operator changes settings in the real qvconfig while the real qvwatch runs, on an X server
# of its own (xvfb-run -a, xdotool's keys); it takes its turn for the display with the other
# Xvfb tests.
qv_add_x_test(e2e_config_sheet 120 bash ${CMAKE_CURRENT_LIST_DIR}/config_sheet.sh $<TARGET_FILE_DIR:qvconfig>)
