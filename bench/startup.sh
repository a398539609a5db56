#!/usr/bin/env bash
# Start-up of matchtest against the same twelve controls written plainly in Qt Widgets
# (bench/bare/Plain.cpp), built the same way (Release, same compiler and Qt), side by side in
# one run on a private Xvfb display: the time from process start to the first window mapped,
# and the peak resident memory. All run in a temporary folder holding the sample test. Prints
# the medians and their ratios. For reference it also measures a bare window and the bare
# window with one label: the least a window, and a window that shows text, cost.
#   RUNS=n (default 30) runs of each, interleaved, after one warm-up run each.
#   BEFORE=path of another build of matchtest (an earlier version, say), measured in the same
#   runs beside it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build.sh"  # here, build, bench_build, bench_display
runs=${RUNS:-30}
bench_build
# A display of our own: no other client maps windows there, and no window manager.
bench_display
cp "$here/examples/sample/"*.txt "$work/"
unset QT_DEBUG_PLUGINS

timer="$build/bench/map_timer"
programs=("$build/app/matchtest" "$build/bench/bare/plain_window" "$build/bench/bare/bare_window"
    "$build/bench/bare/label_window")
names=(matchtest plain bare label)
if [ -n "${BEFORE:-}" ]; then
    programs+=("$(realpath "$BEFORE")")
    names+=(before)
fi
cd "$work"
for p in "${programs[@]}"; do "$timer" "$p" > /dev/null; done  # warm the caches
for _ in $(seq "$runs"); do
    for i in "${!programs[@]}"; do
        read -r ms kb < <("$timer" "${programs[$i]}" | sed 's/startup_ms=//; s/maxrss_kb=//')
        echo "$ms $kb" >> "$work/${names[$i]}.txt"
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ms() { cut -d' ' -f1 "$1.txt" | median; }
kb() { cut -d' ' -f2 "$1.txt" | median; }

echo "start-up to window mapped, and peak resident memory; medians of $runs runs each"
printf '%-10s %10s %12s %14s\n' "" "ms" "max RSS KiB" "against plain"
for name in "${names[@]}"; do
    awk -v n="$name" -v a="$(ms "$name")" -v c="$(kb "$name")" -v b="$(ms plain)" \
        -v d="$(kb plain)" 'BEGIN { printf "%-10s %10.1f %12d %6.2fx %6.2fx\n", n, a, c, a / b, c / d }'
done
echo "goal: matchtest at most 1.00x the plain window on both"
