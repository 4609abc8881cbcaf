# What `cmake --install` puts below the prefix:
#   bin/                       the six programs
#   lib/qv3820/                their shared libraries, found through the programs' run path
#   share/applications/        the desktop entry of the settings program
#   etc/xdg/autostart/         the monitor's autostart entry (/etc/xdg/autostart for prefix /usr)
#   share/icons/hicolor/       the programs' icon, drawn at build time from the icon table
#   lib/qv3820/qv3820-ata      the disk helper (its rights are set by the package's postinst)
#   lib/udev/rules.d/          the udev rules that give the group qv3820 its devices
#   lib/tmpfiles.d/            the folder of the monitor's machine-wide lock, /run/qv3820
#   share/man/man1/, man5/     the manual pages (docs/man), compressed
#   share/qv3820/              the sample settings file and the board description example
# Nothing is written below the prefix at run time: the log files go to QV_DATA_DIR.
include(GNUInstallDirs)

set(QV_INSTALL_LIBDIR lib/qv3820)
set(QV_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/qv3820)
set(QV_INSTALLED_PROGRAMS qvwatch qvconfig qvreg qvsim qvevents qvremote)

# Every target defined in dir and the folders below it.
function(qv_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        qv_targets_below(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The programs (qvconfig only once it is built).
foreach(program ${QV_INSTALLED_PROGRAMS})
    if(TARGET ${program})
        set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../${QV_INSTALL_LIBDIR}")
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

# The disk helper and the system's part of the rights: udev rules, the lock's folder.
set_target_properties(qv3820-ata PROPERTIES INSTALL_RPATH "")
install(TARGETS qv3820-ata RUNTIME DESTINATION ${QV_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/install/udev/60-qv3820.rules DESTINATION lib/udev/rules.d)
install(FILES ${PROJECT_SOURCE_DIR}/install/tmpfiles/qv3820.conf DESTINATION lib/tmpfiles.d)

# Every shared library of the product's folders: the programs link no other of ours.
foreach(folder platform devices settings core monitor config tools)
    qv_targets_below(${PROJECT_SOURCE_DIR}/${folder} targets)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "SHARED_LIBRARY")
            set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
            install(TARGETS ${target} LIBRARY DESTINATION ${QV_INSTALL_LIBDIR} NAMELINK_SKIP)
        endif()
    endforeach()
endforeach()

# Desktop entries: written at install time, when the prefix is known (InstallDesktopEntries.cmake).
if(TARGET qvconfig)
    set(QV_WITH_CONFIG ON)
else()
    set(QV_WITH_CONFIG OFF)
endif()
install(CODE "set(QV_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")\nset(QV_BINARY_DIR \"${PROJECT_BINARY_DIR}\")\nset(QV_BINDIR_NAME ${CMAKE_INSTALL_BINDIR})\nset(QV_WITH_CONFIG ${QV_WITH_CONFIG})")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallDesktopEntries.cmake)

# The icon in the sizes of the hicolor theme, drawn by the same code the windows use.
set(QV_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
add_custom_command(OUTPUT ${QV_ICON_DIR}/hicolor/48x48/apps/qv3820.png
                   COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:qvicons>
                           128 qv3820 ${QV_ICON_DIR}/hicolor
                   DEPENDS qvicons
                   COMMENT "Drawing the hicolor icons")
add_custom_target(qv_icons ALL DEPENDS ${QV_ICON_DIR}/hicolor/48x48/apps/qv3820.png)
install(DIRECTORY ${QV_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Manual pages, compressed as Debian keeps them: the page of each program that is built.
find_program(QV_GZIP gzip REQUIRED)
set(QV_MAN_OUTPUTS)
foreach(program ${QV_INSTALLED_PROGRAMS})
    set(page ${PROJECT_SOURCE_DIR}/docs/man/${program}.1)
    if(NOT TARGET ${program} OR NOT EXISTS ${page})
        continue()
    endif()
    set(name ${program}.1)
    set(out ${PROJECT_BINARY_DIR}/man/${name}.gz)
    add_custom_command(OUTPUT ${out}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                       COMMAND ${QV_GZIP} -9nc ${page} > ${out}
                       DEPENDS ${page})
    list(APPEND QV_MAN_OUTPUTS ${out})
endforeach()
# The board description's page, section 5.
set(QV_BOARD_PAGE ${PROJECT_BINARY_DIR}/man/qv3820-board.conf.5.gz)
add_custom_command(OUTPUT ${QV_BOARD_PAGE}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                   COMMAND ${QV_GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/man/qv3820-board.conf.5 > ${QV_BOARD_PAGE}
                   DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/qv3820-board.conf.5)
add_custom_target(qv_man_pages ALL DEPENDS ${QV_MAN_OUTPUTS} ${QV_BOARD_PAGE})
install(FILES ${QV_MAN_OUTPUTS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QV_BOARD_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)

# Installation data: the sample settings and the board description example.
file(GLOB QV_BOARD_EXAMPLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/install/board*.conf*)
install(FILES ${PROJECT_SOURCE_DIR}/install/qv3820-sample.reg ${QV_BOARD_EXAMPLES}
        DESTINATION ${QV_INSTALL_DATADIR})
