#!/usr/bin/env bash
# Start-up of matchtest against a bare Qt Widgets window built the same way (Release, same
# compiler and Qt), side by side in one run on a private Xvfb display: the time from process
# start to the first window mapped, and the peak resident memory. Both programs run in a
# temporary folder holding the sample test. Prints the medians and their ratios. For reference
# it also measures the bare window with one label: the least a window that shows text costs.
#   RUNS=n (default 30) runs of each, interleaved, after one warm-up run each.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build/bench"
runs=${RUNS:-30}

source "$here/bench/build.sh"
bench_build
# A display of our own: no other client maps windows there, and no window manager.
bench_display
cp "$here/examples/sample/"*.txt "$work/"
unset QT_DEBUG_PLUGINS

timer="$build/bench/map_timer"
programs=("$build/app/matchtest" "$build/bench/bare/bare_window" "$build/bench/bare/label_window")
names=(matchtest bare label)
cd "$work"
for p in "${programs[@]}"; do "$timer" "$p" > /dev/null; done  # warm the caches
for _ in $(seq "$runs"); do
    for i in 0 1 2; do
        read -r ms kb < <("$timer" "${programs[$i]}" | sed 's/startup_ms=//; s/maxrss_kb=//')
        echo "$ms $kb" >> "$work/${names[$i]}.txt"
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
app_ms=$(cut -d' ' -f1 matchtest.txt | median)
bare_ms=$(cut -d' ' -f1 bare.txt | median)
app_kb=$(cut -d' ' -f2 matchtest.txt | median)
bare_kb=$(cut -d' ' -f2 bare.txt | median)
label_ms=$(cut -d' ' -f1 label.txt | median)
label_kb=$(cut -d' ' -f2 label.txt | median)

echo "start-up to window mapped, and peak resident memory; medians of $runs runs each"
printf '%-10s %10s %12s\n' "" "ms" "max RSS KiB"
printf '%-10s %10.1f %12d\n' matchtest "$app_ms" "$app_kb"
printf '%-10s %10.1f %12d\n' bare "$bare_ms" "$bare_kb"
printf '%-10s %10.1f %12d   (reference: bare + one label)\n' label "$label_ms" "$label_kb"
awk -v a="$app_ms" -v b="$bare_ms" -v c="$app_kb" -v d="$bare_kb" -v e="$label_ms" -v f="$label_kb" 'BEGIN {
    printf "matchtest / bare   %6.2fx %11.2fx   (goal: at most 1.10x on both)\n", a / b, c / d
    printf "label / bare       %6.2fx %11.2fx\n", e / b, f / d
    printf "matchtest / label  %6.2fx %11.2fx\n", a / e, c / f }'
