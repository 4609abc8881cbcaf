# The real qvwatch on the Linux hardware backend over a recorded sysfs tree; it reads the window's
# boxes on an X server of its own.
qv_add_x_test(e2e_linux_board 90 bash ${CMAKE_CURRENT_LIST_DIR}/linux_board.sh $<TARGET_FILE_DIR:qvwatch> ${PROJECT_SOURCE_DIR})
