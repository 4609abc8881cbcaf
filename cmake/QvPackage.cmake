# The Debian package (cpack -G DEB; scripts/package): what `cmake --install` puts below /usr, the
# autostart entry in /etc/xdg/autostart, and the maintainer scripts of install/debian that make the
# group qv3820 and the state folder /var/lib/qv3820 and import the installation's settings once.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qv3820)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "QV3820 maintainers <maintainers@qv3820.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "health monitor of the QV3820 panel computer")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The resident monitor qvwatch watches the supply voltages, temperatures,\n hardware watchdog, backlight, universal inputs, disk mirror and SMART data,\n and runs the error actions the operator chose; qvconfig edits its settings.\n Tools: qvreg (settings), qvsim (simulated board), qvevents (event log),\n qvremote (a station of the remote protocol).")
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The dependencies are those of the libraries the programs link (dpkg-shlibdeps), our own found
# in the build. Three more that no link shows: Qt's platform plugins, without which no window opens,
# groupadd and setcap (the disk helper's rights) for the maintainer script.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, passwd, libcap2-bin")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/install/debian/postinst
    ${PROJECT_SOURCE_DIR}/install/debian/postrm
    ${PROJECT_SOURCE_DIR}/install/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
