"""Takes the README's screenshot: the real program under Xvfb on task 1 of the sample test,
with the first drop-down list open, cropped to the window.

Usage: /usr/bin/python3 screenshot.py --program PATH --sample DIR --out FILE.png [--scale F]
Needs ImageMagick's `import` besides the end-to-end tools.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import run_case  # noqa: E402
import sample  # noqa: E402
from harness import Session  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--scale", help="QT_SCALE_FACTOR for the program")
    args = parser.parse_args()
    files, tasks = sample.load(args.sample)
    env = {"QT_SCALE_FACTOR": args.scale} if args.scale else {}
    with Session(args.program, files, env=env, screen=(2000, 1200)) as s:
        wid = run_case.start(s)
        run_case.wait_for_task(s, tasks[0])
        s.key("Tab", "F4")
        s.wait_for("the first list open", lambda: all(
            i.y > 0 for i in run_case.controls(s)[1][0].node.find_all("list item")))
        geometry = dict(line.split("=", 1)
                        for line in s.xdotool("getwindowgeometry", "--shell", wid).split())
        s.screenshot(os.path.abspath(args.out),
                     crop=tuple(int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
