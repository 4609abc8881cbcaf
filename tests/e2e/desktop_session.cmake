# The installed monitor in a desktop session with a real notification area (trayer), on an X
# server of its own.
qv_add_x_test(e2e_desktop_session 120 bash ${CMAKE_CURRENT_LIST_DIR}/desktop_session.sh ${CMAKE_BINARY_DIR})
