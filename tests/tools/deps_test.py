"""tools/deps.sh while another apt holds one of apt's locks, as a desktop's automatic update
does at boot: it waits until the lock is free, then installs.

    deps_test.py --deps tools/deps.sh CASE

Runs as root only (the locks are root's; exit 77 otherwise), with the real apt-get. The package
it asks for is one that is installed, which a dpkg-query of the test's own reports as missing:
deps.sh then runs `apt-get update` and an install that changes nothing.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import cases  # noqa: E402

CASES = cases.Cases()
PACKAGE = "dpkg"  # installed wherever apt-get is
HELD = 4  # seconds

HOLDER = """
import fcntl, sys, time
lock = open(sys.argv[1], "a")
fcntl.lockf(lock, fcntl.LOCK_EX)  # as apt and dpkg lock: fcntl, not flock
print("held", flush=True)
time.sleep(float(sys.argv[2]))
"""


def waits_for(lock, deps):
    holder = subprocess.Popen([sys.executable, "-c", HOLDER, lock, str(HELD)],
                              stdout=subprocess.PIPE, text=True)
    try:
        cases.check(holder.stdout.readline().strip() == "held", f"could not lock {lock}")
        started = time.monotonic()
        result = deps()
        took = time.monotonic() - started
        out = result.stdout + result.stderr
        cases.check(result.returncode == 0,
                    f"deps.sh failed with {lock} held, status {result.returncode}:\n{out}")
        cases.check(took >= HELD - 1 and holder.poll() is not None,
                    f"deps.sh took {took:.1f} s, {lock} was held for {HELD} s:\n{out}")
    finally:
        holder.kill()
        holder.wait()


@CASES.case
def waits_for_dpkgs_lock(deps):
    """apt-get install waits for dpkg's front-end lock."""
    waits_for("/var/lib/dpkg/lock-frontend", deps)


@CASES.case
def waits_for_the_package_lists_lock(deps):
    """apt-get update is tried again while the package lists are locked."""
    waits_for("/var/lib/apt/lists/lock", deps)


def run(case, args):
    if os.geteuid() != 0 or shutil.which("apt-get") is None:
        raise cases.Skip("needs root and apt-get")
    with tempfile.TemporaryDirectory() as bin:
        query = os.path.join(bin, "dpkg-query")
        with open(query, "w") as f:
            f.write(f'#!/bin/sh\n[ "$1" = -W ] && [ "$3" = {PACKAGE} ] && exit 1\n'
                    f'exec {shutil.which("dpkg-query")} "$@"\n')
        os.chmod(query, 0o755)
        env = dict(os.environ, PATH=bin + os.pathsep + os.environ["PATH"],
                   MATCHTEST_APT_LOCK_TIMEOUT="60")
        case.function(lambda: subprocess.run(["bash", args.deps, PACKAGE], env=env,
                                             capture_output=True, text=True, timeout=240))


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description="tools/deps.sh and apt's locks.")
    parser.add_argument("--deps", required=True)
    sys.exit(CASES.main(run, parser))
