# The Linux hardware backend on recorded sysfs trees and the record folder's devices (linux/).
file(GLOB QV_LINUX_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/linux/*.cpp)
qv_add_test(devices_linux_tests
    SOURCES ${QV_LINUX_TEST_SOURCES}
    LIBS qvlinuxboard qvbackend qvbackendchoice qvsimboard qvdrvio qvsmart qvdevmem qvbklt)
target_compile_definitions(devices_linux_tests PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(devices_linux_tests qv3820-ata)
