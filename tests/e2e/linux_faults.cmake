# The real qvwatch on the Linux backend over a recorded sysfs tree whose devices fail: what the
# operator meets at the panel, on the remote words and in the metrics file.
foreach(fault unreadable-input watchdog-denied gpio-denied)
    qv_add_x_test(e2e_linux_faults_${fault} 90 bash ${CMAKE_CURRENT_LIST_DIR}/linux_faults.sh $<TARGET_FILE_DIR:qvwatch> ${PROJECT_SOURCE_DIR} ${fault})
endforeach()
