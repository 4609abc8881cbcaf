# Run by `cmake --install` (install(SCRIPT)), so that the entries follow the prefix given at
# install time: Exec names the installed program, and the autostart entry goes where the XDG rules
# look (/etc/xdg/autostart for prefix /usr, PREFIX/etc/xdg/autostart otherwise).
# Needs QV_SOURCE_DIR, QV_BINARY_DIR, QV_BINDIR_NAME and QV_WITH_CONFIG from the install(CODE)
# before it.
set(QV_BINDIR "${CMAKE_INSTALL_PREFIX}/${QV_BINDIR_NAME}")

# The program as the Exec key wants it: a literal % doubled (else it is a field code), and a
# path with a blank or another reserved character quoted, with " ` $ \ escaped inside the quotes
# and every backslash escaped once more for the string value.
function(qv_exec_argument path out)
    string(REPLACE "%" "%%" arg "${path}")
    if(arg MATCHES "[] \t\n\"'\\><~|&;$*?#()`[]")
        string(REPLACE "\\" "\\\\\\\\" arg "${arg}")
        string(REPLACE "\"" "\\\\\"" arg "${arg}")
        string(REPLACE "`" "\\\\`" arg "${arg}")
        string(REPLACE "$" "\\\\$" arg "${arg}")
        set(arg "\"${arg}\"")
    endif()
    set(${out} "${arg}" PARENT_SCOPE)
endfunction()
qv_exec_argument("${QV_BINDIR}/qvwatch" QV_EXEC_QVWATCH)
qv_exec_argument("${QV_BINDIR}/qvconfig" QV_EXEC_QVCONFIG)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(autostart "/etc/xdg/autostart")
else()
    set(autostart "${CMAKE_INSTALL_PREFIX}/etc/xdg/autostart")
endif()
# A folder of its own: an install and a package may be made from one build at the same time.
string(RANDOM LENGTH 10 tag)
set(staging "${QV_BINARY_DIR}/install-entries-${tag}")
configure_file("${QV_SOURCE_DIR}/install/qvwatch.desktop.in" "${staging}/qvwatch.desktop" @ONLY)
file(INSTALL "${staging}/qvwatch.desktop" DESTINATION "${autostart}")
if(QV_WITH_CONFIG)
    configure_file("${QV_SOURCE_DIR}/install/qv3820-config.desktop.in" "${staging}/qv3820-config.desktop" @ONLY)
    file(INSTALL "${staging}/qv3820-config.desktop" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
endif()
file(REMOVE_RECURSE "${staging}")
