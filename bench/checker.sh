#!/usr/bin/env bash
# The authoring checker's time and peak memory on the shipped sample: RUNS (default 30) runs
# of `matchtest-check` after one warm-up run, from process start to exit, with the key table
# and without; medians. Then one huge text for each size in HUGE (MiB; default "64"; "64 1024"
# for a gigabyte too), one run each: a line of "a" words as the task text and as an option,
# and one word of "ж" (0xE6) without a space; its time and its peak above the sample's, against
# the file's size. Needs no display (the checker measures its texts offscreen).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build.sh"  # here, build, bench_build, bench_display
runs=${RUNS:-30}
bench_build

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$here/examples/sample/"*.txt "$work/"
mkdir -m 700 "$work/runtime"

XDG_RUNTIME_DIR="$work/runtime" python3 - "$build/checker/matchtest-check" "$work" "$runs" \
    "${HUGE:-64}" "$here/examples/sample" <<'PY'
import os, resource, shutil, statistics, subprocess, sys, time

checker, folder, runs, huge, sample = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], \
    sys.argv[5]
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}


def once(args, folder=folder, code=0):
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        os.execve(checker, [checker] + args + [folder], env)
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.perf_counter() - start
    assert os.waitstatus_to_exitcode(status) == code, f"exit status {status}, not {code}"
    return elapsed, usage.ru_maxrss


for label, args in (("with the key", []), ("--no-key", ["--no-key"])):
    once(args)
    samples = [once(args) for _ in range(runs)]
    times = sorted(t for t, _ in samples)
    rss = sorted(m for _, m in samples)
    print(f"matchtest-check {label}: {statistics.median(times) * 1000:.1f} ms "
          f"(min {times[0] * 1000:.1f}, max {times[-1] * 1000:.1f}), "
          f"peak memory {statistics.median(rss):.0f} KiB, {runs} runs")

sample_kib = statistics.median(once([])[1] for _ in range(3))
print(f"\none huge text, one run each (peak above the sample's {sample_kib / 1024:.0f} MiB, "
      "against the file):")
for mib in (int(m) for m in huge.split()):
    for label, name, piece in (("task text of words", "Вопросы.txt", b"aaaaaaa "),
                               ("option of words", "варианты.txt", b"aaaaaaa "),
                               ("task text, one word", "Вопросы.txt", b"\xe6" * 8)):
        huge_folder = os.path.join(folder, "huge")
        shutil.rmtree(huge_folder, ignore_errors=True)
        shutil.copytree(sample, huge_folder)
        path = os.path.join(huge_folder, name)
        with open(path, "rb") as f:
            rest = f.read().split(b"\r\n", 1)[1]
        with open(path, "wb") as f:
            chunk = piece * (1 << 17)  # 1 MiB
            for _ in range(mib):
                f.write(chunk)
            f.write(b"\r\n" + rest)
        elapsed, kib = once(["--no-key"], huge_folder, 1)
        print(f"  {label}, {mib} MiB: {elapsed:.2f} s, peak {kib / 1024:.0f} MiB, "
              f"{(kib - sample_kib) / 1024 / mib:.2f}x the file above the sample")
        shutil.rmtree(huge_folder)
PY
