# shellcheck shell=bash
# shellcheck disable=SC2034  # the lists are used by the scripts that source this file
# The Debian packages each command needs; sourced by the scripts through common.sh, and each
# installs its own list with deps.sh, so that it also runs alone on a fresh Debian 12. What a
# minimal system (debootstrap --variant=minbase) already has is left out: bash, coreutils,
# findutils, grep, sed, mawk, util-linux (setpriv), dpkg, apt, libc-bin (locale).
# Every build; Ninja builds the preset "package" on all cores.
BUILD_PACKAGES=(cmake make ninja-build g++ qt6-base-dev libgl-dev fonts-liberation)
# tools/run.sh
RUN_PACKAGES=("${BUILD_PACKAGES[@]}" libqt6gui6 xauth)
# The ctest suite (tools/test.sh quick, tools/test-sanitizers.sh). End-to-end tests: X server,
# input, keyboard layouts, D-Bus, the accessibility bus and its Python client and X library
# (for Debian's /usr/bin/python3), the screen of a failed case (ImageMagick's import); the
# package tests: dpkg-shlibdeps, file, lintian, debhelper for the package built from debian/,
# and the desktop's own validators of the menu entry and metainfo; the program writes nothing:
# its file calls, traced; a window manager's title bar over a box and over a wide window
# (openbox, xmessage of x11-utils).
CTEST_PACKAGES=("${BUILD_PACKAGES[@]}" libgtest-dev xvfb xauth xdotool x11-xkb-utils dbus
                at-spi2-core python3 python3-pyatspi python3-xlib imagemagick dpkg-dev file
                lintian debhelper desktop-file-utils appstream strace openbox x11-utils)
# tools/fuzz.sh: clang's libFuzzer. libclang-rt-dev is the run-time of the release's own clang
# (14 on Debian 12, 19 on Debian 13), so no version is named here.
FUZZ_PACKAGES=(cmake make g++ clang libclang-rt-dev)
# tools/static-checks.sh: its build with clang, the checkers, Python for the compile database,
# and git for the list of files (without a git checkout it looks for them).
STATIC_CHECK_PACKAGES=("${BUILD_PACKAGES[@]}" clang clang-tidy cppcheck clang-format python3
                       git)
# bench/run.sh and bench/startup.sh: Google Benchmark, Xlib for the map timer, an X server;
# the Russian manual pages, the corpus of bench/encodings.py.
BENCH_PACKAGES=("${BUILD_PACKAGES[@]}" libbenchmark-dev libx11-dev xvfb xauth python3 manpages-ru)
# tools/test.sh: the ctest suite, fuzzing and the static checks.
TEST_PACKAGES=("${CTEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" "${STATIC_CHECK_PACKAGES[@]}")
# tools/test-windows.sh, best effort: the cross-compiler, Wine and its fonts, GoogleTest's
# sources, an X server and input, ImageMagick for screenshots, locales for ru_RU.UTF-8, Python
# for the end-to-end cases.
WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix wine wine64 fonts-wine googletest xvfb
                  xauth xdotool imagemagick locales python3)
# tools/test-releases.sh: the chroots, the clone in each, an X server for tools/run.sh's window
# and the finding of that window.
RELEASES_PACKAGES=(debootstrap git xvfb xauth xdotool)
