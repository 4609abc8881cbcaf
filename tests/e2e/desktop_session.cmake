# The installed monitor in a desktop session with a real notification area (trayer), on an X
# server of its own.
add_test(NAME e2e_desktop_session COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/desktop_session.sh ${CMAKE_BINARY_DIR})
set_tests_properties(e2e_desktop_session PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
