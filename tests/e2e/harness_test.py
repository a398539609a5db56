"""Checks that a Session leaves nothing behind when the case in it fails.

Usage: /usr/bin/python3 harness_test.py --program PATH
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    if harness.report_missing_tools():
        return harness.SKIP

    session = harness.Session(args.program, {})
    display = None
    try:
        with session as s:
            display = s.env["DISPLAY"]
            # A failing case: the program sits in its error box (no data files).
            s.wait_for("the error box", lambda: s.boxes())
            raise RuntimeError("the case failed")
    except RuntimeError:
        pass

    failures = []
    started = {p.pid for p in session._processes}
    if len(started) < 4:
        failures.append(f"expected Xvfb, dbus-daemon, the bus launcher and the program, "
                        f"saw {len(started)} processes")
    left = session.leftover_processes()
    if left:
        failures.append(f"still running: {left}")
    if os.path.exists(session.root):
        failures.append(f"temporary directory left: {session.root}")
    socket = f"/tmp/.X11-unix/X{display.lstrip(':')}" if display else None
    if socket and os.path.exists(socket):
        failures.append(f"X server socket left: {socket}")
    for failure in failures:
        print("FAIL:", failure)
    print("ok" if not failures else "FAILED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
