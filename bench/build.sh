# shellcheck shell=bash
# Sourced by the benchmark scripts.
#
# bench_build: installs the benchmarks' Debian packages and builds the preset "bench"
# (build/bench, Release) through its workflow, quietly.
bench_build() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    source "$root/tools/common.sh"
    "$root/tools/deps.sh" "${BENCH_PACKAGES[@]}"
    (cd "$root" && cmake --workflow --preset bench > /dev/null)
}

# bench_display: a temporary folder in $work, removed at exit, and an X server of its own
# (Xvfb, 1280x1024, no window manager) for the programs measured, with Qt on it and a private
# runtime folder.
bench_display() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    work="$(mktemp -d)"
    source "$root/tools/xvfb.sh"
    trap 'stop_xvfb; rm -rf "$work"' EXIT
    start_xvfb "$work/xvfb.log" -screen 0 1280x1024x24 -nolisten tcp
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}
