#!/usr/bin/env bash
# Builds the Windows .exe and its tests with MinGW-w64 (preset "windows", into build/windows),
# runs them all under Wine in an X server of their own, and then makes the zip for Windows
# users in build/windows: the workflow "windows".
#   tools/test-windows.sh                the whole workflow
#   tools/test-windows.sh CTEST_ARG...   the build, then only ctest, with these arguments (each
#                                        test run once; the workflow runs a failed one again)
# Installs the Debian packages it needs when they are missing and apt-get can (as root).
# Exits 77 (skipped) and builds nothing when the cross-compiler or Wine can't be had.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

source "$root/tools/common.sh"
# Best effort: without root, sudo or the packages, the Windows side is skipped below.
"$root/tools/deps.sh" "${WINDOWS_PACKAGES[@]}" || true
for tool in x86_64-w64-mingw32-g++-posix wine wineserver Xvfb; do
    if ! command -v "$tool" > /dev/null; then
        echo "test-windows: $tool is missing (packages ${WINDOWS_PACKAGES[*]}); Windows build" \
             "skipped" >&2
        exit 77
    fi
done

# A Russian UTF-8 locale makes Wine's ANSI code page 1251, as on a Russian Windows (the
# Cyrillic "MS Sans Serif" needs it); without it the tests run under C.UTF-8.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8' && [ "$(id -u)" -eq 0 ]; then
    localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 2>/dev/null || true
fi

source "$root/tools/xvfb.sh"
source "$root/tools/wine.sh"
trap 'stop_wine; stop_xvfb' EXIT
mkdir -p "$root/build/windows"
start_xvfb "$root/build/windows/xvfb.log" -screen 0 1280x1024x24 -nolisten tcp
start_wine

if [ $# -eq 0 ]; then
    cmake --workflow --preset windows
else
    cmake --preset windows > /dev/null
    cmake --build --preset windows
    ctest --preset windows-once "$@"
fi
