#!/usr/bin/env bash
# Runs clang-tidy (the committed .clang-tidy) and cppcheck over the program's own code, quiz/,
# components/, ui/, app/, authoring/, checker/ and maker/, with the compile database of the preset "tidy"
# (build/tidy: clang, tests left out).
# Prints every finding; exits non-zero when there is any. The Win32 backend of the component
# layer is not in a Linux compile database and is not checked here. Last, clang-format checks
# that every C++ file is laid out as the committed .clang-format says.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build/tidy"

source "$here/tools/common.sh"
jobs=$CMAKE_BUILD_PARALLEL_LEVEL
"$here/tools/deps.sh" "${STATIC_CHECK_PACKAGES[@]}"

cd "$here"
cmake --workflow --preset tidy > /dev/null  # generated sources, and it must compile at all

mapfile -t sources < <(python3 - "$build/compile_commands.json" "$here" <<'PY'
import json, os, sys
root = sys.argv[2]
for entry in json.load(open(sys.argv[1])):
    path = os.path.relpath(entry["file"], root)
    if path.split(os.sep)[0] in ("quiz", "components", "ui", "app", "authoring", "checker", "maker"):
        print(entry["file"])
PY
)
echo "== clang-tidy: ${#sources[@]} files"
status=0
tidy_log="$build/clang-tidy.log"
if ! printf '%s\n' "${sources[@]}" |
    xargs -P "$jobs" -n 1 clang-tidy -p "$build" --quiet > "$tidy_log" 2> "$build/clang-tidy.err"; then
    status=1
fi
grep -E "(warning|error):" -A3 "$tidy_log" || true
if grep -q "error: .*clang-diagnostic-error" "$tidy_log"; then status=1; fi

echo "== cppcheck"
# Suppressed, each for a reason:
# - noExplicitConstructor in components/String.h: plain literals convert to String on purpose.
# - CastIntegerToAddressAtReturn in components/qt/Controls.cpp, variableScope in
#   components/Common.cpp (TApplication::AddForm): cppcheck misreads the
#   accessor Native(control).widget as an integer, and a reference that must be taken before the
#   std::move of its owner as one whose scope could shrink.
# - normalCheckLevelMaxBranches: the note of newer cppchecks (Debian 13's) that they looked at
#   fewer branches than --check-level=exhaustive would; the same analysis as Debian 12's.
if ! cppcheck --project="$build/compile_commands.json" --std=c++20 --library=qt -j "$jobs" \
    --enable=warning,style,performance,portability --inline-suppr --error-exitcode=1 -q \
    --suppress=missingIncludeSystem --suppress=normalCheckLevelMaxBranches \
    --suppress="noExplicitConstructor:$here/components/String.h" \
    --suppress="CastIntegerToAddressAtReturn:$here/components/qt/Controls.cpp" \
    --suppress="variableScope:$here/components/Common.cpp" \
    --template='{file}:{line}: {severity}: {message} [{id}]'; then
    status=1
fi

echo "== clang-format"
# Every C++ file of the project as the committed .clang-format lays it out: the files git
# tracks or, outside a git checkout (an unpacked archive, say), every one outside build*/.
cpp_files() {
    if git -C "$here" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
        git -C "$here" ls-files -z '*.cpp' '*.h'
    else
        echo "(not a git checkout that git can read: taking the C++ files from find)" >&2
        (cd "$here" && find . \( -path './build*' -o -path ./.git \) -prune -o \
            -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
    fi
}
if ! (cd "$here" && cpp_files | xargs -0 clang-format --dry-run --Werror); then
    status=1
fi

if [ "$status" -eq 0 ]; then echo "static checks: clean"; else echo "static checks: FINDINGS" >&2; fi
exit "$status"
