#!/usr/bin/env bash
# The authoring checker's time and peak memory on the shipped sample: RUNS (default 30) runs
# of `matchtest-check` after one warm-up run, from process start to exit, with the key table
# and without; medians. Needs no display (the checker measures its texts offscreen).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build/bench"
runs=${RUNS:-30}

source "$here/bench/build.sh"
bench_build

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$here/examples/sample/"*.txt "$work/"
mkdir -m 700 "$work/runtime"

XDG_RUNTIME_DIR="$work/runtime" python3 - "$build/checker/matchtest-check" "$work" "$runs" <<'PY'
import os, resource, statistics, subprocess, sys, time

checker, folder, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}


def once(args):
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        os.execve(checker, [checker] + args + [folder], env)
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.perf_counter() - start
    assert os.waitstatus_to_exitcode(status) == 0, "the sample must pass"
    return elapsed, usage.ru_maxrss


for label, args in (("with the key", []), ("--no-key", ["--no-key"])):
    once(args)
    samples = [once(args) for _ in range(runs)]
    times = sorted(t for t, _ in samples)
    rss = sorted(m for _, m in samples)
    print(f"matchtest-check {label}: {statistics.median(times) * 1000:.1f} ms "
          f"(min {times[0] * 1000:.1f}, max {times[-1] * 1000:.1f}), "
          f"peak memory {statistics.median(rss):.0f} KiB, {runs} runs")
PY
