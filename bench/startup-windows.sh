#!/usr/bin/env bash
# Start-up of matchtest.exe under Wine against a plain Win32 window of the same controls
# (bench/bare/win32.cpp), built alike (MinGW-w64, Release, static; preset bench-windows), side
# by side in one run on a private Xvfb display and one fresh Wine prefix whose server and
# helpers are already running: the time from process start to the window "Form1" mapped, and
# the peak resident memory of the process. Both run in a temporary folder holding the sample.
# Prints the medians and their ratios.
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
          "$here/build/bench-windows/bench/bare_win32.exe")
[ -n "${BEFORE:-}" ] && programs+=("$BEFORE")
names=(matchtest bare before)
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
app_ms=$(cut -d' ' -f1 matchtest.txt | median)
bare_ms=$(cut -d' ' -f1 bare.txt | median)
app_kb=$(cut -d' ' -f2 matchtest.txt | median)
bare_kb=$(cut -d' ' -f2 bare.txt | median)

echo "under Wine: start-up to the window mapped, and peak resident memory; medians of $runs runs each"
printf '%-13s %10s %12s\n' "" "ms" "max RSS KiB"
printf '%-13s %10.1f %12d\n' matchtest.exe "$app_ms" "$app_kb"
printf '%-13s %10.1f %12d\n' bare_win32 "$bare_ms" "$bare_kb"
if [ -s before.txt ]; then
    before_ms=$(cut -d' ' -f1 before.txt | median)
    before_kb=$(cut -d' ' -f2 before.txt | median)
    printf '%-13s %10.1f %12d   (%s)\n' before "$before_ms" "$before_kb" "$BEFORE"
fi
awk -v a="$app_ms" -v b="$bare_ms" -v c="$app_kb" -v d="$bare_kb" 'BEGIN {
    printf "matchtest / bare  %6.2fx %11.2fx   (goal: at most 1.10x on both)\n", a / b, c / d }'
if [ -s before.txt ]; then
    awk -v a="$before_ms" -v b="$bare_ms" -v c="$before_kb" -v d="$bare_kb" 'BEGIN {
        printf "before / bare     %6.2fx %11.2fx\n", a / b, c / d }'
fi
