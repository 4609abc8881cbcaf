# Another station reaches the real qvwatch over the remote protocol with qvremote, on loopback;
# Reset is clicked in its window under Xvfb.
foreach(mode user supervisor)
    add_test(NAME e2e_remote_access_${mode}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/remote_access.sh $<TARGET_FILE_DIR:qvwatch> ${mode})
    set_tests_properties(e2e_remote_access_${mode} PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
endforeach()
