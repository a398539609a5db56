# The Debian package: `cpack -G DEB` in a build directory makes matchtest_<version>_<arch>.deb
# holding what `cmake --install` installs (the program in bin/, the sample test in
# share/matchtest/examples/), under /usr. Library dependencies are read off the executable by
# dpkg-shlibdeps (Debian's dpkg-dev), so the package depends on the Qt libraries it was built
# against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME matchtest)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "matchtest developers")
set(CPACK_PACKAGE_CONTACT "matchtest developers <maintainers@users.noreply.c-seed-fdf00bb5.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A one-window test of fifteen matching tasks in Russian: for each of five items the user
chooses an option from a drop-down list and goes on with «Далее»; after the fifteenth task a
message box lists the mistakes. The texts are read from three Windows-1251 files in the current
working directory; a sample test is in /usr/share/matchtest/examples/sample.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's font where "MS Sans Serif" is missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
set(CPACK_STRIP_FILES ON)
include(CPack)
