#!/usr/bin/env bash
# The maker's replacing of a test, tried as a power cut or a second teacher would: KILLS
# (default 1600) runs of `matchtest-make --force` over the sample's test, each killed (SIGKILL)
# at a random moment up to 1.2 times its median length (of 5 runs), each followed by the
# checker; then ROUNDS (default 300) rounds of four makers started at once into one folder
# with --force, and four into a new folder without it. Counts what a teacher would lose or
# find mixed. BUILD names another build to measure (its maker/ and checker/ programs); without
# it the preset "bench" is built and measured. Needs no display.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD:-$here/build/bench}"

[ -n "${BUILD:-}" ] || { source "$here/bench/build.sh"; bench_build; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"

XDG_RUNTIME_DIR="$work/runtime" python3 - "$build/maker/matchtest-make" \
    "$build/checker/matchtest-check" "$here/examples/sample" "$work" "${KILLS:-1600}" \
    "${ROUNDS:-300}" <<'PY'
import os, random, shutil, signal, subprocess, sys, time

maker, checker, sample, work, kills, rounds = sys.argv[1:4] + [sys.argv[4]] + \
    [int(a) for a in sys.argv[5:7]]
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
FILES = ("Вопросы.txt", "таблица.txt", "варианты.txt")
with open(os.path.join(sample, "описание.txt"), encoding="utf-8") as f:
    text = f.read()


def description(mark):
    path = os.path.join(work, f"d{mark}.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace("Определите вид глагола.", f"Определите вид глагола ({mark})."))
    return path


def contents(folder):
    found = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            found[name] = f.read()
    return found


def sample_test(name):
    folder = os.path.join(work, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.mkdir(folder)
    for name in FILES:
        shutil.copy(os.path.join(sample, name), folder)
    return folder


def made(d):
    folder = os.path.join(work, "made-" + os.path.basename(d))
    subprocess.run([maker, d, folder], env=env, capture_output=True, check=True)
    return contents(folder)


# Killed at random.
new_description = description("новый")
old, new = contents(sample_test("t")), made(new_description)
times = []
for _ in range(5):
    started = time.monotonic()
    subprocess.run([maker, "--force", new_description, sample_test("t")], env=env, check=True,
                   capture_output=True)
    times.append(time.monotonic() - started)
run = sorted(times)[2]  # the median
rng = random.Random(1)
counts = dict.fromkeys(("killed", "a name not whole", "journal left", "told by the checker",
                        "not one whole test after the checker"), 0)
for _ in range(kills):
    folder = sample_test("t")
    process = subprocess.Popen([maker, "--force", new_description, folder], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(rng.uniform(0, run * 1.2))
    process.send_signal(signal.SIGKILL)
    process.wait()
    counts["killed"] += process.returncode == -signal.SIGKILL
    now = contents(folder)
    counts["a name not whole"] += any(now.get(n) not in (old[n], new[n]) for n in FILES)
    left = ".matchtest-journal" in now
    counts["journal left"] += left
    report = subprocess.run([checker, "--no-key", folder], env=env, capture_output=True)
    counts["told by the checker"] += left and "Прерванная запись" in report.stdout.decode()
    counts["not one whole test after the checker"] += contents(folder) not in (old, new)
print(f"{kills} runs of matchtest-make --force (median {run * 1000:.0f} ms), each killed at "
      "a random moment:")
for what, count in counts.items():
    print(f"  {what}: {count}")

# Four at once.
descriptions = [description(n) for n in range(4)]
tests = [made(d) for d in descriptions]
folder = sample_test("four")
counts = dict.fromkeys(("made", "said busy", "said other", "a mixed test",
                        "a test no maker said it made", "new folders made by more than one"), 0)
for r in range(rounds):
    processes = [subprocess.Popen([maker, "--force", d, folder], env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL) for d in descriptions]
    results = [(p.communicate()[0].decode(), p.returncode) for p in processes]
    winners = [n for n, (out, code) in enumerate(results) if code == 0]
    counts["made"] += len(winners)
    counts["said busy"] += sum(code == 2 and "сейчас пишет" in out for out, code in results)
    counts["said other"] += sum(code != 0 and "сейчас пишет" not in out for out, code in results)
    now = contents(folder)
    counts["a mixed test"] += now not in tests
    counts["a test no maker said it made"] += now in tests and tests.index(now) not in winners
    new_folder = os.path.join(work, f"new{r}")
    processes = [subprocess.Popen([maker, d, new_folder], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL) for d in descriptions]
    counts["new folders made by more than one"] += [p.wait() for p in processes].count(0) > 1
    shutil.rmtree(new_folder)
print(f"{rounds} rounds of four makers at once into one folder with --force (and four into a new "
      "folder without it):")
for what, count in counts.items():
    print(f"  {what}: {count}")
PY
