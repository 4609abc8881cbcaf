# The monitor's windows under a window manager (openbox) with a notification area, on an X server
# of its own.
add_test(NAME e2e_desktop_windows COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/desktop_windows.sh $<TARGET_FILE_DIR:qvwatch>)
set_tests_properties(e2e_desktop_windows PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
