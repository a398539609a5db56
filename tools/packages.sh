# shellcheck shell=bash
# The Debian packages each command needs; sourced by the scripts beside it.
BUILD_PACKAGES=(cmake make g++ qt6-base-dev libgl-dev fonts-liberation)
RUN_PACKAGES=("${BUILD_PACKAGES[@]}" libqt6gui6 xauth)
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" libgtest-dev xvfb xauth)
# End-to-end tests: X server, input, keyboard layouts, D-Bus, the accessibility bus and its
# Python client and X library (for Debian's /usr/bin/python3); the package test:
# dpkg-shlibdeps and file.
TEST_PACKAGES+=(xdotool x11-xkb-utils dbus at-spi2-core python3-pyatspi python3-xlib dpkg-dev file)
# Fuzzing (clang's libFuzzer), static checks.
TEST_PACKAGES+=(clang libclang-rt-14-dev clang-tidy cppcheck)
# The program writes nothing: its file calls, traced.
TEST_PACKAGES+=(strace)
