#!/usr/bin/env bash
# Runs the Windows build's tests under Wine, in an X server of their own:
#   tests/win32/run-wine-tests.sh [BUILD_DIR] [CTEST_ARG...]
# BUILD_DIR defaults to build/windows. Xvfb starts first, so that Wine's desktop takes the X
# screen's size; tools/wine-env.sh then makes a fresh Wine prefix for the run.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/windows}
[ $# -gt 0 ] && shift

for tool in Xvfb wine wineserver; do
    if ! command -v "$tool" >/dev/null; then
        echo "run-wine-tests: $tool is missing (packages xvfb, wine, wine64)" >&2
        exit 1
    fi
done

source "$root/tools/xvfb.sh"
trap stop_xvfb EXIT
start_xvfb "$build/xvfb.log" -screen 0 1280x1024x24 -nolisten tcp

"$root/tools/wine-env.sh" ctest --test-dir "$build" --output-on-failure "$@"
