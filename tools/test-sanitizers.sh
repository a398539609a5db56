#!/usr/bin/env bash
# Builds the whole project and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (the `asan` preset, in build/asan) and runs every test; the first finding stops its test and
# fails the run (halt_on_error, leaks included).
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
