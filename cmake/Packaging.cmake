# The packages, made with CPack in a build directory (the presets: `cmake --workflow --preset
# package` on Linux, `cpack --preset windows` after the Windows build):
# - Linux: `cpack` (-G DEB) makes matchtest_<version>_<arch>.deb of what `cmake --install`
#   installs under /usr: the program, its manual page, menu entry, icons and metainfo, the
#   sample test, the teacher's guide, and Debian's copyright file, changelog and lintian
#   overrides. Library
#   dependencies are read off the executable by dpkg-shlibdeps (Debian's dpkg-dev), so the
#   package depends on the Qt libraries it was built against.
# - Windows: `cpack -G ZIP` makes matchtest-<version>-win64.zip: matchtest.exe (and the teachers'
#   tools when they are built), the sample test, a readme for Windows users, the teacher's guide
#   for Windows, the licence and the notices of the run-time libraries linked into the .exe;
#   every text in it a .txt, UTF-8 with a byte order mark and CR LF.
set(MATCHTEST_HOMEPAGE "https://github.com/matchtest/matchtest")
set(MATCHTEST_MAINTAINER "matchtest developers <matchtest@users.noreply.github.com>")

set(CPACK_PACKAGE_NAME matchtest)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "matchtest developers")
set(CPACK_PACKAGE_CONTACT "${MATCHTEST_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${MATCHTEST_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# The Debian package's description (debian/control) has Debian's form: a synopsis without an
# article, extended lines of at most 80 characters.

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME win64)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
    # The texts for Windows users (cmake/WindowsTexts.cmake). The teacher's guide is the one
    # written for Windows, which a double click opens in Notepad; docs/TEACHERS.md is Linux's.
    matchtest_windows_text(${PROJECT_SOURCE_DIR}/data/windows/README-Windows.txt
                           README-Windows.txt CONFIGURE)
    matchtest_windows_text(${PROJECT_SOURCE_DIR}/data/windows/THIRD-PARTY.txt THIRD-PARTY.txt)
    matchtest_windows_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt)
    matchtest_windows_text(${PROJECT_SOURCE_DIR}/data/windows/TEACHERS-Windows.txt TEACHERS.txt)
    set(windows_texts ${PROJECT_BINARY_DIR}/windows-texts)
    install(FILES ${windows_texts}/README-Windows.txt ${windows_texts}/THIRD-PARTY.txt
                  ${windows_texts}/LICENSE.txt ${windows_texts}/TEACHERS.txt
            DESTINATION .)
else()
    set(CPACK_GENERATOR DEB)
    # The synopsis and the extended description, from debian/control, where Debian's own
    # tools read them.
    file(READ ${PROJECT_SOURCE_DIR}/debian/control control)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PROJECT_SOURCE_DIR}/debian/control)
    if(NOT control MATCHES "\nDescription: ([^\n]+)\n(( [^\n]*\n)+)")
        message(FATAL_ERROR "debian/control: no Description field")
    endif()
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "(^|\n) " "\\1" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CMAKE_MATCH_2}")
    string(STRIP "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}" CPACK_DEBIAN_PACKAGE_DESCRIPTION)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION education)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The window's font where "MS Sans Serif" is missing.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
    set(CPACK_STRIP_FILES ON)
    # Stripped as Debian's own packages are (dh_strip), also of the compiler's .comment.
    foreach(program matchtest matchtest-check matchtest-make)
        if(TARGET ${program})
            install(CODE "
                if(CMAKE_INSTALL_DO_STRIP)
                    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
                        COMMAND_ERROR_IS_FATAL ANY)
                endif()")
        endif()
    endforeach()

    # Debian's files of the package, in /usr/share/doc/matchtest and lintian's folder (debian/rules
    # turns this off: debhelper installs them there itself). The changelog is compressed as the
    # manual pages are, reproducibly.
    option(MATCHTEST_INSTALL_DEBIAN_FILES
           "Install Debian's copyright file, changelog and lintian overrides" ON)
    if(MATCHTEST_INSTALL_DEBIAN_FILES)
        find_program(MATCHTEST_GZIP gzip REQUIRED)
        set(changelog ${PROJECT_BINARY_DIR}/debian/changelog.gz)
        file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/debian)
        add_custom_command(OUTPUT ${changelog}
            COMMAND sh -c "\"$1\" -9n < \"$2\" > \"$3\"" sh "${MATCHTEST_GZIP}"
                    "${PROJECT_SOURCE_DIR}/debian/changelog" "${changelog}"
            DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog
            COMMENT "Compressing the Debian changelog"
            VERBATIM)
        add_custom_target(debian-changelog ALL DEPENDS ${changelog})
        install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${changelog}
                DESTINATION ${CMAKE_INSTALL_DOCDIR})
        install(FILES ${PROJECT_SOURCE_DIR}/debian/matchtest.lintian-overrides
                DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME matchtest)
    endif()
endif()
include(CPack)
