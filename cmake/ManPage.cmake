# matchtest_man_page(<page>.<section> [LANGUAGE <lang>]): compresses a roff manual page at build
# time and installs it to share/man/man<section> (share/man/<lang>/man<section> for a page in
# another language than English), as Debian wants it (gzip -9n: no file name and no time stamp in
# the header, so the same page always gives the same bytes). Nothing on Windows, which has no
# manual pages.
function(matchtest_man_page source)
    cmake_parse_arguments(PARSE_ARGV 1 page "" "LANGUAGE" "")
    if(WIN32)
        return()
    endif()
    get_filename_component(source "${source}" ABSOLUTE)
    get_filename_component(name "${source}" NAME)
    string(REGEX MATCH "[1-9]$" section "${name}")
    if(NOT section)
        message(FATAL_ERROR "matchtest_man_page: ${name} does not end in a section number")
    endif()
    find_program(MATCHTEST_GZIP gzip REQUIRED)
    set(destination "${CMAKE_INSTALL_MANDIR}/man${section}")
    set(target "man.${name}")
    set(compressed "${CMAKE_CURRENT_BINARY_DIR}/${name}.gz")
    if(page_LANGUAGE)
        set(destination "${CMAKE_INSTALL_MANDIR}/${page_LANGUAGE}/man${section}")
        set(target "man.${page_LANGUAGE}.${name}")
        set(compressed "${CMAKE_CURRENT_BINARY_DIR}/${page_LANGUAGE}/${name}.gz")
        file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/${page_LANGUAGE}")
    endif()
    add_custom_command(OUTPUT "${compressed}"
        COMMAND sh -c "\"$1\" -9n < \"$2\" > \"$3\"" sh "${MATCHTEST_GZIP}" "${source}"
                "${compressed}"
        DEPENDS "${source}"
        COMMENT "Compressing the manual page ${name}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS "${compressed}")
    install(FILES "${compressed}" DESTINATION "${destination}")
endfunction()

# matchtest_teachers_tool(<name> DESCRIPTION <text>): a teacher's tool of the folder it is called
# in: the program <name> from main.cpp on the shared authoring library, with the project's
# version, installed beside the others, and its manual pages, <name>.1 in the folder and
# docs/man/ru/<name>.1, with the version filled in. On Windows the .exe carries its version
# resource, with DESCRIPTION (in Russian) as its description, and its manifest.
function(matchtest_teachers_tool name)
    cmake_parse_arguments(PARSE_ARGV 1 tool "" "DESCRIPTION" "")
    add_executable(${name} main.cpp)
    matchtest_windows_resources(${name} DESCRIPTION "${tool_DESCRIPTION}")
    target_link_libraries(${name} PRIVATE authoring)
    target_compile_definitions(${name} PRIVATE MATCHTEST_VERSION="${PROJECT_VERSION}")
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

    configure_file(${name}.1 ${CMAKE_CURRENT_BINARY_DIR}/${name}.1 @ONLY)
    matchtest_man_page(${CMAKE_CURRENT_BINARY_DIR}/${name}.1)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/ru/${name}.1 ru-src/${name}.1 @ONLY)
    matchtest_man_page(${CMAKE_CURRENT_BINARY_DIR}/ru-src/${name}.1 LANGUAGE ru)
endfunction()
