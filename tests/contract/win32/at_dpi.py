#!/usr/bin/env python3
"""Runs the contract cases FILTER of EXE under Wine with the screen at DPI.

Wine reads the screen's DPI (the registry's LogPixels) as its server starts, and Wine 10 only
then: so the cases run in a Wine prefix of their own, a copy of the one the suite runs in
(WINEPREFIX, else ~/.wine), with LogPixels written into its registry files before any server
runs for it, under a server of its own that this run starts and ends. Every step has a time
limit, so a Wine that hangs fails the run instead of holding it. Exits 0 when every case ran at
that DPI and passed; a case that skipped (the window system did not take the DPI) fails the run.

  at_dpi.py --wine wine --exe contract_tests.exe --dpi 144 --filter 'Dpi*'
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

CASES_TIMEOUT = 100  # seconds for the cases, the copy's first server start included
SERVER_TIMEOUT = 20  # seconds for its server to end

# The registry keys Wine takes the screen's DPI from, as its .reg files name them (relative to
# the file's root, each backslash doubled): the user's desktop settings, and the system's fonts
# of the current hardware profile (CurrentControlSet is a link to ControlSet001).
LOG_PIXELS_KEYS = {
    "user.reg": "Control Panel\\\\Desktop",
    "system.reg": "System\\\\ControlSet001\\\\Hardware Profiles\\\\Current\\\\Software\\\\Fonts",
}


def with_dword(reg: str, key: str, name: str, value: int) -> str:
    """The text of a Wine .reg file with the value `name` of `key` set to the DWORD `value`:
    replaced where the key has it, else added to the key, else the key added at the end."""
    entry = f'"{name}"=dword:{value:08x}'
    lines = reg.split("\n")
    header = f"[{key}]".lower()
    for at, line in enumerate(lines):
        if not line.lower().startswith(header):
            continue
        end = at + 1
        while end < len(lines) and lines[end] != "" and not lines[end].startswith("["):
            if lines[end].lower().startswith(f'"{name.lower()}"='):
                lines[end] = entry
                return "\n".join(lines)
            end += 1
        first_value = at + 1
        while first_value < end and lines[first_value].startswith("#"):
            first_value += 1
        lines.insert(first_value, entry)
        return "\n".join(lines)
    tail = "" if reg.endswith("\n") else "\n"
    return f"{reg}{tail}\n[{key}] {int(time.time())}\n{entry}\n"


def copy_prefix(source: Path, copy: Path) -> None:
    """Copies the prefix `source` to `copy`: the system's files of drive_c/windows (hundreds of
    megabytes, which Wine only reads) as hard links, everything else (the registry among them)
    as files of its own."""
    windows = source / "drive_c" / "windows"

    def copy_file(src: str, dst: str) -> None:
        if Path(src).is_relative_to(windows):
            try:
                os.link(src, dst)
                return
            except OSError:
                pass  # another file system: a copy
        shutil.copy2(src, dst)

    shutil.copytree(source, copy, symlinks=True, copy_function=copy_file)


def run(command, env, timeout, cwd=None):
    """Runs `command`; its exit status, or None when it did not end within `timeout` seconds
    (it is killed then)."""
    try:
        return subprocess.run(command, env=env, timeout=timeout, check=False,
                              cwd=cwd).returncode
    except subprocess.TimeoutExpired:
        return None


def skipped_cases(report: Path):
    """The cases that gtest's JSON report `report` lists as skipped."""
    data = json.loads(report.read_text(encoding="utf-8"))
    return [f"{suite['name']}.{case['name']}" for suite in data.get("testsuites", [])
            for case in suite.get("testsuite", []) if case.get("result") == "SKIPPED"]


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--wine", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--dpi", type=int, required=True)
    parser.add_argument("--filter", required=True)
    args = parser.parse_args()

    source = Path(os.environ.get("WINEPREFIX") or Path.home() / ".wine")
    if not (source / "system.reg").is_file():
        print(f"at_dpi: no Wine prefix at {source}", file=sys.stderr)
        return 1
    wine_dir = str(Path(shutil.which(args.wine) or args.wine).parent)
    wineserver = shutil.which("wineserver", path=os.pathsep.join([wine_dir, os.environ["PATH"]]))
    if wineserver is None:
        print("at_dpi: wineserver not found", file=sys.stderr)
        return 1

    copy = source.with_name(f"{source.name}.dpi{args.dpi}")
    env = dict(os.environ, WINEPREFIX=str(copy), MATCHTEST_DPI=str(args.dpi))
    report = copy / "cases.json"

    def end_server() -> None:
        if copy.is_dir():
            run([wineserver, "-k"], env, SERVER_TIMEOUT)
            run([wineserver, "-w"], env, SERVER_TIMEOUT)

    end_server()  # one a killed run left
    shutil.rmtree(copy, ignore_errors=True)
    try:
        copy_prefix(source, copy)
        for name, key in LOG_PIXELS_KEYS.items():
            reg = copy / name
            reg.write_text(with_dword(reg.read_text(encoding="utf-8"), key, "LogPixels", args.dpi),
                           encoding="utf-8")
        print(f"at_dpi: {args.dpi} dpi in WINEPREFIX={copy}", file=sys.stderr)
        # In the prefix's folder, so that the report's name is one Wine reads alike.
        status = run([args.wine, str(Path(args.exe).resolve()), f"--gtest_filter={args.filter}",
                      f"--gtest_output=json:{report.name}"], env, CASES_TIMEOUT, cwd=copy)
        if status is None:
            print(f"at_dpi: the cases at {args.dpi} dpi did not end within {CASES_TIMEOUT} s",
                  file=sys.stderr)
            return 1
        if status != 0:
            print(f"at_dpi: the cases at {args.dpi} dpi failed ({status})", file=sys.stderr)
            return 1
        skipped = skipped_cases(report) if report.is_file() else ["(no report)"]
        if skipped:
            print(f"at_dpi: not run at {args.dpi} dpi: {', '.join(skipped)}", file=sys.stderr)
            return 1
        return 0
    finally:
        end_server()
        if os.environ.get("MATCHTEST_KEEP_WINEPREFIX") != "1":
            shutil.rmtree(copy, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
