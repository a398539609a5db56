#!/usr/bin/env bash
# Builds the whole project and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (the `asan` preset, in build/asan) and runs every test; the first finding stops its test and
# fails the run (halt_on_error, leaks included).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/packages.sh"
"$here/tools/deps.sh" "${CTEST_PACKAGES[@]}"

cd "$here"
cmake --preset asan > /dev/null
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"

# As root the unreadable-file cases skip themselves (permission bits don't stop root): run them
# once more as an unprivileged user.
if [ "$(id -u)" -eq 0 ] && command -v setpriv > /dev/null; then
    echo "== unreadable-file cases as uid 65534"
    # From /, which that user may enter: the clone's folder may be root's alone.
    (cd / && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        setpriv --reuid=65534 --regid=65534 --clear-groups \
        "$here/build/asan/tests/core/core_tests" --gtest_filter='*Unreadable*')
fi
