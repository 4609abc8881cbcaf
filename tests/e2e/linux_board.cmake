# The real qvwatch on the Linux hardware backend over a recorded sysfs tree; it reads the window's
# boxes on an X server of its own.
add_test(NAME e2e_linux_board
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/linux_board.sh $<TARGET_FILE_DIR:qvwatch> ${PROJECT_SOURCE_DIR})
set_tests_properties(e2e_linux_board PROPERTIES TIMEOUT 90 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
