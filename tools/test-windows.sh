#!/usr/bin/env bash
# Builds the Windows .exe and its tests with MinGW-w64 (preset "windows", into build/windows),
# runs them all under Wine, and then makes the zip for Windows users in build/windows:
# tools/test-windows.sh [CTEST_ARG...]
# Installs the Debian packages it needs when they are missing and apt-get can (as root).
# Exits 77 (skipped) and builds nothing when the cross-compiler or Wine can't be had.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

source "$root/tools/packages.sh"
# Best effort: without root, sudo or the packages, the Windows side is skipped below.
"$root/tools/deps.sh" "${WINDOWS_PACKAGES[@]}" || true
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || ! command -v wine >/dev/null; then
    echo "test-windows: no MinGW-w64 cross-compiler or Wine here; Windows build skipped" >&2
    exit 77
fi

# A Russian UTF-8 locale makes Wine's ANSI code page 1251, as on a Russian Windows (the
# Cyrillic "MS Sans Serif" needs it); without it the tests run under C.UTF-8.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8' && [ "$(id -u)" -eq 0 ]; then
    localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 2>/dev/null || true
fi

cmake --preset windows >/dev/null
cmake --build --preset windows -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
tests/win32/run-wine-tests.sh "$root/build/windows" "$@"

# The zip for Windows users.
cpack --preset windows | tail -n 1  # "CPack: - package: <zip> generated."
