#!/usr/bin/env bash
# Builds the fuzz target of the data-file reader with clang (libFuzzer, ASan, UBSan; the preset
# "fuzz", in build/fuzz), replays the committed seed corpus, then fuzzes for FUZZ_SECONDS (60 by
# default). New inputs go to build/fuzz/corpus, never into the committed one. Exits non-zero on
# a finding; the crashing input is left in build/fuzz/findings.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
seconds=${FUZZ_SECONDS:-60}

source "$root/tools/common.sh"
"$root/tools/deps.sh" "${FUZZ_PACKAGES[@]}"

cd "$root"
cmake --workflow --preset fuzz

fuzzer="$build/tests/fuzz/fuzz_quiz_content"
seeds="$root/tests/fuzz/corpus"
mkdir -p "$build/corpus" "$build/findings"

log="$build/fuzz.log"
run() {
    if ! "$fuzzer" "$@" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz: FAILED (input in $build/findings, log in $log)" >&2
        exit 1
    fi
}

echo "== replaying $(find "$seeds" -type f | wc -l) seeds"
run -artifact_prefix="$build/findings/" "$seeds"/*
echo "$(grep -c "^Executed" "$log" || true) seeds ran clean"

echo "== fuzzing for ${seconds}s"
run "$build/corpus" "$seeds" -dict="$root/tests/fuzz/quiz.dict" \
    -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/findings/" -print_final_stats=1
grep -E "^(#[0-9]+.*DONE|Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$log" || true
echo "fuzz: clean"
