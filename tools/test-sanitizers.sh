#!/usr/bin/env bash
# Builds the whole project and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (the workflow `asan`, in build/asan) and runs the tests but the package's and the scripts';
# the first finding, leaks included, stops its test and fails the run (the options built into
# every sanitized program: cmake/SanitizerOptions.cpp).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/common.sh"
"$here/tools/deps.sh" "${CTEST_PACKAGES[@]}"

cd "$here"
cmake --workflow --preset asan

# As root the unreadable-file cases skip themselves (permission bits don't stop root): run them
# once more as an unprivileged user.
if [ "$(id -u)" -eq 0 ] && command -v setpriv > /dev/null; then
    echo "== unreadable-file cases as uid 65534"
    # From /, which that user may enter: the clone's folder may be root's alone.
    (cd / && setpriv --reuid=65534 --regid=65534 --clear-groups \
        "$here/build/asan/tests/core/core_tests" --gtest_filter='*Unreadable*')
fi
