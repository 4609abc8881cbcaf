# The layers are kept by the compiler: no target has the checkout on its include path. Each target
# reaches the headers of its own folders, and those of the libraries it links, as "folder/name.h"
# through a folder of links of its own in the build tree (build/include/<target>/). A header of a
# library the target does not link is no file for the compiler. scripts/check-includes keeps the
# finer rules (internal headers, Qt headers, the layers among the tests).
#
#   qv_headers(target [PRIVATE] folder-or-header...)
#
# folder: a folder of the checkout whose *.h files are the target's (not its subfolders); or one
# header of the checkout, for a header-only library of one file. A library's
# headers are PUBLIC (its users see them); PRIVATE for a program, which nothing links.
function(qv_headers target)
    set(scope PUBLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        set(scope INTERFACE)
    endif()
    set(folders ${ARGN})
    if(folders AND "${ARGV1}" STREQUAL "PRIVATE")
        set(scope PRIVATE)
        list(REMOVE_AT folders 0)
    endif()
    set(tree ${CMAKE_BINARY_DIR}/include/${target})
    file(REMOVE_RECURSE ${tree})
    file(MAKE_DIRECTORY ${tree})
    foreach(folder ${folders})
        if(folder MATCHES "\\.h$")
            set(headers ${folder})
            get_filename_component(folder ${folder} DIRECTORY)
        else()
            file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/*.h)
        endif()
        file(MAKE_DIRECTORY ${tree}/${folder})
        foreach(header ${headers})
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${tree}/${header} SYMBOLIC)
        endforeach()
    endforeach()
    target_include_directories(${target} ${scope} ${tree})
endfunction()
