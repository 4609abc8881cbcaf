# An operator changes settings in the real qvconfig while the real qvwatch runs, on an X server
# of its own (e2e_under_xvfb, xdotool's keys).
add_test(NAME e2e_config_sheet COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/config_sheet.sh $<TARGET_FILE_DIR:qvconfig>)
set_tests_properties(e2e_config_sheet PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
