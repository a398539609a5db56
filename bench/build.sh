# shellcheck shell=bash
# Sourced by the benchmark scripts, first: sets `here`, the repository, and `build`, the
# benchmarks' build folder (build/bench).
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build/bench"
#
# bench_build: installs the benchmarks' Debian packages and builds the preset "bench"
# (build/bench, Release) through its workflow, quietly.
bench_build() {
    source "$here/tools/common.sh"
    "$here/tools/deps.sh" "${BENCH_PACKAGES[@]}"
    (cd "$here" && cmake --workflow --preset bench > /dev/null)
}

# bench_display: a temporary folder in $work, removed at exit, and an X server of its own
# (Xvfb, 1280x1024, no window manager) for the programs measured, with Qt on it and a private
# runtime folder.
bench_display() {
    work="$(mktemp -d)"
    source "$here/tools/xvfb.sh"
    trap 'stop_xvfb; rm -rf "$work"' EXIT
    start_xvfb "$work/xvfb.log" -screen 0 1280x1024x24 -nolisten tcp
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}
