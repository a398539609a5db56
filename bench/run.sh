#!/usr/bin/env bash
# Every benchmark figure of docs/BENCHMARKS.md but those of one huge line: builds the preset
# "bench" (build/bench, Release), runs the loading and label benchmarks (medians of 5
# repetitions), the start-up comparison (bench/startup.sh), the checker's figures and its
# encoding verdicts (bench/encodings.py), and the maker killed and run four at once
# (bench/replace.sh). The huge-line figures come from bench/huge.sh, run on its own: it needs
# several GiB of memory and disk.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build.sh"  # here, build, bench_build, bench_display

echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
bench_build
"$build/bench/load_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=1 2>/dev/null | grep -E "^(Benchmark|-+$|.*_median)"
echo
"$build/bench/label_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    2>/dev/null | grep -E "^(Benchmark|-+$|.*_median)"
echo
"$build/bench/description_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep -E "^(Benchmark|-+$|.*_(median|BigO))"
echo
"$here/bench/startup.sh"
echo
"$here/bench/checker.sh"
echo
# The encoding verdicts by text shape, on a corpus made from the Russian manual pages.
python3 "$here/bench/encodings.py" --checker "$build/checker/matchtest-check" --tests 300
echo
"$here/bench/replace.sh"
