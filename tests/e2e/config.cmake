# An operator changes settings in the real qvconfig while the real qvwatch runs, on an X server
# of its own (xvfb-run -a, xdotool's keys); it takes its turn for the display with the other
# Xvfb tests.
add_test(NAME e2e_config_sheet COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/config_sheet.sh $<TARGET_FILE_DIR:qvconfig>)
set_tests_properties(e2e_config_sheet PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=xcb"
                     RESOURCE_LOCK xvfb_display)
