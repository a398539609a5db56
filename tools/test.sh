#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test: the unit, window and
# end-to-end tests (ctest), a short fuzzing run, the suite under the sanitizers, the static
# checks, and the Windows build with its tests under Wine. `tools/test.sh quick` runs ctest only.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/common.sh"
"$here/tools/deps.sh" "${TEST_PACKAGES[@]}" || exit 1
cd "$here" || exit 1

# A stage passes (exit 0), is skipped (exit 77: the machine can't run it) or fails.
passed=()
skipped=()
failed=()
stage() {
    local name="$1"
    shift
    echo
    echo "======== $name"
    "$@"
    case $? in
        0) passed+=("$name") ;;
        77) skipped+=("$name") ;;
        *) failed+=("$name") ;;
    esac
}

stage "tests" cmake --workflow --preset test  # in build/test
if [ "${1:-}" != quick ]; then
    stage "fuzzing" "$here/tools/fuzz.sh"
    stage "sanitizers" "$here/tools/test-sanitizers.sh"
    stage "static checks" "$here/tools/static-checks.sh"
    stage "windows" "$here/tools/test-windows.sh"
fi

echo
echo "======== summary"
for name in "${passed[@]+"${passed[@]}"}"; do echo "passed: $name"; done
for name in "${skipped[@]+"${skipped[@]}"}"; do echo "skipped: $name"; done
for name in "${failed[@]+"${failed[@]}"}"; do echo "FAILED: $name"; done
echo "stages: ${#passed[@]} passed, ${#skipped[@]} skipped, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
