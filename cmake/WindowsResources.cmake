# matchtest_windows_resources(<target> DESCRIPTION <text> [ICON <file.ico>]): the resources of a
# Windows program: its version (product, description, file and product version, copyright, all
# from the project's version and the values below) as Explorer's «Подробно» tab shows them, its
# application manifest, and its icon when ICON is given. The .rc and the manifest are written
# into the target's build folder from cmake/windows/. Nothing off Windows.
set(MATCHTEST_COPYRIGHT "© 2026 The matchtest developers")
set(MATCHTEST_WINDOWS_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR}/windows)

function(matchtest_windows_resources target)
    cmake_parse_arguments(PARSE_ARGV 1 res "" "DESCRIPTION;ICON" "")
    if(NOT WIN32)
        return()
    endif()
    if(NOT res_DESCRIPTION)
        message(FATAL_ERROR "matchtest_windows_resources(${target}): no DESCRIPTION")
    endif()
    set(MATCHTEST_EXE_NAME ${target})
    set(MATCHTEST_EXE_DESCRIPTION "${res_DESCRIPTION}")
    # Windows' versions have four numbers; the project's has three.
    set(MATCHTEST_VERSION_4 "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
    set(MATCHTEST_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
    set(MATCHTEST_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    set(MATCHTEST_ICON_LINE "")
    set(depends ${MATCHTEST_MANIFEST})
    if(res_ICON)
        get_filename_component(icon "${res_ICON}" ABSOLUTE)
        set(MATCHTEST_ICON_LINE "1 ICON \"${icon}\"")
        list(APPEND depends ${icon})
    endif()
    configure_file(${MATCHTEST_WINDOWS_RESOURCES_DIR}/program.manifest.in ${MATCHTEST_MANIFEST}
                   @ONLY)
    configure_file(${MATCHTEST_WINDOWS_RESOURCES_DIR}/program.rc.in
                   ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}.rc PROPERTIES
                                OBJECT_DEPENDS "${depends}")
endfunction()
