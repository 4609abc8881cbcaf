# An operator presses "Buzzer Off" and "Reset" in the real qvwatch window, on an X server of its
# own (the script runs itself under xvfb-run -a and clicks with xdotool; both come with
# scripts/setup). One ctest test per mode; they take turns, because two xvfb-run -a started at the
# same moment can pick the same display number.
foreach(mode user supervisor)
    qv_add_x_test(e2e_operator_buttons_${mode} 90 bash ${CMAKE_CURRENT_LIST_DIR}/operator_buttons.sh $<TARGET_FILE_DIR:qvwatch> ${mode})
endforeach()
