#!/usr/bin/env bash
# Start-up of matchtest.exe under Wine against a plain Win32 window of the same controls
# (bench/bare/win32.cpp) with the program's manifest, the yardstick, and for reference the same
# window without a manifest; all built alike (MinGW-w64, Release, static; preset bench-windows), side
# by side in one run on a private Xvfb display and one fresh Wine prefix whose server and
# helpers are already running: the time from process start to the window "Form1" mapped, and
# the peak resident memory of the process. Both run in a temporary folder holding the sample.
# Prints the medians and their ratios to the yardstick.
#   RUNS=n (default 11) runs of each, interleaved, after one warm-up run each.
#   BEFORE=path/to/matchtest.exe: another build of the program (an older one, say), measured
#   in the same run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build.sh"  # here, build, bench_build, bench_display
runs=${RUNS:-11}
bench_build  # map_timer
(cd "$here" && cmake --workflow --preset bench-windows > /dev/null)

work="$(mktemp -d)"
source "$here/tools/xvfb.sh"
source "$here/tools/wine.sh"
cleanup() {
    stop_wine
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
cp "$here/examples/sample/"*.txt "$work/"
start_xvfb "$work/xvfb.log" -screen 0 1280x1024x24 -nolisten tcp
start_wine 2> "$work/wine.log"

timer="$here/build/bench/bench/map_timer"
programs=("$here/build/bench-windows/app/matchtest.exe"
          "$here/build/bench-windows/bench/bare_win32.exe"
          "$here/build/bench-windows/bench/bare_win32_no_manifest.exe")
[ -n "${BEFORE:-}" ] && programs+=("$BEFORE")
names=(matchtest bare plain before)
cd "$work"
for p in "${programs[@]}"; do "$timer" --name Form1 wine "$p" > /dev/null 2>> wine.log; done
for _ in $(seq "$runs"); do
    for i in "${!programs[@]}"; do
        "$timer" --name Form1 wine "${programs[$i]}" 2>> wine.log |
            sed "s/startup_ms=//; s/maxrss_kb=//" >> "${names[$i]}.txt"
    done
done

export LC_ALL=C  # start_wine's locale writes numbers with a decimal comma
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ms() { cut -d' ' -f1 "$1.txt" | median; }
kb() { cut -d' ' -f2 "$1.txt" | median; }
bare_ms=$(ms bare)
bare_kb=$(kb bare)

echo "under Wine ($(wine --version)): start-up to the window mapped, and peak resident memory;"
echo "medians of $runs runs each; ratios to bare_win32 (the yardstick, with the manifest)"
printf '%-24s %10s %12s %8s %8s\n' "" "ms" "max RSS KiB" "time" "memory"
row() {  # row NAME LABEL
    [ -s "$1.txt" ] || return 0
    local t m
    t=$(ms "$1")
    m=$(kb "$1")
    awk -v n="$2" -v a="$t" -v b="$bare_ms" -v c="$m" -v d="$bare_kb" 'BEGIN {
        printf "%-24s %10.1f %12d %7.2fx %7.2fx\n", n, a, c, a / b, c / d }'
}
row matchtest matchtest.exe
row bare bare_win32
row plain bare_win32_no_manifest
row before "before ($(basename "${BEFORE:-}"))"
echo "goal: matchtest.exe at most 1.10x the yardstick on both"
