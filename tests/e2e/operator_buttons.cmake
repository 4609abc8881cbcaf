# An operator presses "Buzzer Off" and "Reset" in the real qvwatch window, on an X server of its
# own (the script runs itself under Xvfb, e2e_under_xvfb, and clicks with xdotool; both come with
# scripts/setup). One ctest test per mode; like every X test they run at the same time as others,
# each server on the display number it picked itself.
foreach(mode user supervisor)
    add_test(NAME e2e_operator_buttons_${mode}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/operator_buttons.sh $<TARGET_FILE_DIR:qvwatch> ${mode})
    set_tests_properties(e2e_operator_buttons_${mode} PROPERTIES TIMEOUT 90 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
endforeach()
