#!/usr/bin/env bash
# One huge line, as the task text (line 1 of Вопросы.txt) and as an option (line 1 of
# варианты.txt), for each size in SIZES (MiB; default "512 1024"): the time from process start
# to the window mapped and the peak resident memory of matchtest (Release, on a private Xvfb
# display), against the sample test's own figures and against a plain read and decode of the
# same file (bench/PlainRead.cpp). The line is the byte 0xE0 ("а") over and over, so its UTF-8
# is twice its size. Needs free disk of twice the largest size, and memory.
#   CASES="question option" to pick the cases; FILL=141 (octal) for a line of "a" instead;
#   PROGRAM=path of another build of matchtest to measure (an earlier version, say).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build.sh"  # here, build, bench_build, bench_display
sizes=${SIZES:-512 1024}
cases=${CASES:-question option}
fill=${FILL:-340}
bench_build
bench_display

timer="$build/bench/map_timer"
app="$(realpath "${PROGRAM:-$build/app/matchtest}")"
mkdir "$work/data"
cp "$here/examples/sample/"*.txt "$work/data/"
cd "$work/data"
"$timer" "$app" > /dev/null  # warm the caches
read -r small_ms small_kb < <("$timer" "$app" | sed 's/startup_ms=//; s/maxrss_kb=//')
printf 'sample test: %.0f ms to the window, peak %d MiB\n\n' "$small_ms" $((small_kb / 1024))
printf '%-9s %6s | %8s %9s | %8s %8s %9s | %8s %8s\n' case MiB "ms" "peak MiB" "read ms" \
    "+decode" "plain MiB" "ms/plain" "(peak-sample)/size"

for mib in $sizes; do
    for c in $cases; do
        case $c in
            question) file="Вопросы.txt" ;;
            option) file="варианты.txt" ;;
        esac
        cp "$here/examples/sample/$file" "$work/rest"
        { head -c $((mib * 1024 * 1024)) /dev/zero | tr '\0' "\\$fill"; printf '\r\n'
          tail -n +2 "$work/rest"; } > "$work/data/$file"
        cat "$work/data/$file" > /dev/null  # in the page cache, as for the program
        read -r read_ms decode_ms plain_kb _ < <("$build/bench/plain_read" "$work/data/$file" |
            sed 's/[a-z_]*=//g')
        if out=$("$timer" --timeout 300000 "$app"); then
            read -r ms kb < <(echo "$out" | sed 's/startup_ms=//; s/maxrss_kb=//')
        else
            ms=nan kb=0
        fi
        awk -v c="$c" -v m="$mib" -v ms="$ms" -v kb="$kb" -v r="$read_ms" -v d="$decode_ms" \
            -v pk="$plain_kb" -v sk="$small_kb" 'BEGIN {
            printf "%-9s %6d | %8.0f %9.0f | %8.0f %8.0f %9.0f | %7.2fx %7.2fx\n", c, m, ms,
                kb / 1024, r, r + d, pk / 1024, ms / (r + d), (kb - sk) / 1024 / m }'
        cp "$work/rest" "$work/data/$file"
    done
done
