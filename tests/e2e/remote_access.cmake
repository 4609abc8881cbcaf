# Another station reaches the real qvwatch over the remote protocol with qvremote, on loopback;
# Reset is clicked in its window under Xvfb.
foreach(mode user supervisor)
    qv_add_x_test(e2e_remote_access_${mode} 120 bash ${CMAKE_CURRENT_LIST_DIR}/remote_access.sh $<TARGET_FILE_DIR:qvwatch> ${mode})
endforeach()
