"""Runs the Windows .exe under Wine as a user does: keys go in through xdotool as X input, and
what the window shows is read back with window_probe.exe (the system's window messages).

    e2e.py --exe matchtest.exe --probe window_probe.exe --sample DIR --out DIR CASE
    e2e.py --list   (prints the case names)

CASE is one of:
  start         task 1 on screen, two options in every list, nothing selected; the form
                owned by the application window, the only one with a taskbar button; a
                screenshot with the first list open is left in OUT/screenshot-windows.png
  full_pass     fifteen tasks answered from the keyboard, two answers wrong: the exact report
  list_closed_by_a_click
                `Tab Down Down F4 Up` and a click on an empty spot of the form: the first
                list closes showing and selecting its first option, which the report counts
  missing_file  no "таблица.txt": the error box says "File not found." (owned by the
                application window, whose taskbar button is there already), then the window
                opens with the design-time texts and "Далее" disabled

Needs DISPLAY (an X server without a window manager) and the Wine environment that
tools/test-windows.sh makes; exits 77 (skipped) without them.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import cases  # noqa: E402
from cases import Failure, check  # noqa: E402

CASES = cases.Cases()
DATA_FILES = ("Вопросы.txt", "таблица.txt", "варианты.txt")
TITLE = "matchtest"  # from the executable's name, matchtest.exe
WS_EX_APPWINDOW = 0x00040000


def read_tables(root):
    """OptionCounts and AnswerKey, from the core's own header."""
    text = open(os.path.join(root, "quiz", "QuizTables.h"), encoding="utf-8").read()
    counts = [int(n) for n in
              re.search(r"OptionCounts\{\s*\{([^}]*)\}", text).group(1).split(",")]
    key_block = text[text.index("AnswerKey{"):]
    key_block = key_block[:key_block.index("}}};")]
    rows = re.findall(r"\{\{(\d+), (\d+), (\d+), (\d+), (\d+)\}\}", key_block)
    key = [[int(n) for n in row] for row in rows]
    check(len(counts) == 15 and len(key) == 15, "could not read the built-in tables")
    return counts, key


def lines_of(path):
    data = open(path, "rb").read()
    return [line.decode("cp1251") for line in data.split(b"\r\n")]


class Program:
    def __init__(self, exe, probe, workdir):
        self.probe_exe = probe
        self.process = subprocess.Popen(["wine", exe], cwd=workdir,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def probe(self, title, seconds=15):
        """The window titled `title`: (window line, [child lines]) or None."""
        try:
            result = subprocess.run(["wine", self.probe_exe, title, str(seconds)],
                                    capture_output=True, timeout=seconds + 10)
        except subprocess.TimeoutExpired:
            # The first Wine program after a run of others can stall while Wine brings its
            # desktop back; the caller asks again.
            return None
        if result.returncode != 0:
            return None
        lines = result.stdout.decode("utf-8").splitlines()
        children = []
        for line in lines[1:]:
            cls, left, top, width, height, enabled, focused, rest = line.split(" ", 7)
            text, _, combo = rest.partition(" | ")
            child = {"class": cls.lower(), "left": int(left), "top": int(top),
                     "width": int(width), "height": int(height), "enabled": enabled == "1",
                     "focused": focused == "1", "text": text.replace("\\n", "\n")}
            if cls.lower() == "combobox":
                parts = combo.split(" | ")
                child["text"] = text
                child["selected"] = int(parts[0])
                child["entries"] = parts[1:]
            children.append(child)
        return lines[0], children

    def taskbar(self, title, seconds=15):
        """How the window titled `title` sits in the window tree: (owner's title or "-", its
        extended style, [titles of its program's windows that have a taskbar button])."""
        for _ in range(3):
            try:
                result = subprocess.run(["wine", self.probe_exe, "--taskbar", title,
                                         str(seconds)], capture_output=True,
                                        timeout=seconds + 10)
            except subprocess.TimeoutExpired:
                continue  # Wine's desktop coming back; asked again
            if result.returncode == 0:
                break
        check(result.returncode == 0, f'no window "{title}" for the window tree')
        owner, exstyle, buttons = None, None, []
        for line in result.stdout.decode("utf-8").splitlines():
            key, _, value = line.partition(" ")
            if key == "owner":
                owner = value
            elif key == "exstyle":
                exstyle = int(value, 16)
            elif key == "taskbar":
                buttons.append(value)
        return owner, exstyle, buttons

    def wait_window(self, title, seconds=45):
        deadline = time.time() + seconds
        found = None
        while found is None and time.time() < deadline:
            found = self.probe(title, 5)
        check(found is not None, f'no window "{title}" appeared')
        return found[1]

    def wait_focus(self, title, seconds=10):
        """The controls of the window titled `title` once one of them has the focus, or as
        they are when `seconds` have passed. Under Wine the focus can come a moment after the
        window shows: it is given when X focuses the window."""
        deadline = time.time() + seconds
        children = self.wait_window(title)
        while not any(c["focused"] for c in children) and time.time() < deadline:
            time.sleep(0.1)
            children = self.wait_window(title)
        return children

    def wait_gone(self, title, seconds=10):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.probe(title, 0) is None:
                return
            time.sleep(0.1)
        raise Failure(f'window "{title}" stayed open')

    def keys(self, title, *keys):
        """Focuses the X window titled `title` and types `keys` (xdotool key names)."""
        ids = subprocess.run(["xdotool", "search", "--sync", "--name", f"^{title}$"],
                             capture_output=True, text=True, timeout=30).stdout.split()
        check(ids, f'no X window "{title}"')
        subprocess.run(["xdotool", "windowfocus", "--sync", ids[-1]], timeout=30)
        subprocess.run(["xdotool", "key", "--delay", "40", *keys], check=True, timeout=120)

    def finish(self, seconds=20):
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("the program did not end")


def window_state(children):
    labels = sorted((c for c in children if c["class"] == "static"),
                    key=lambda c: (c["top"], c["left"]))
    combos = sorted((c for c in children if c["class"] == "combobox"), key=lambda c: c["top"])
    buttons = [c for c in children if c["class"] == "button"]
    check(len(labels) == 6 and len(combos) == 5 and len(buttons) == 1,
          f"unexpected controls: {children}")
    return labels, combos, buttons[0]


def close_main_window(program):
    program.keys("Form1", "alt+F4")
    code = program.finish()
    check(code == 0, f"exit code {code} after closing the window")


@CASES.case
def case_start(program, args):
    sample, out = args.sample, args.out
    questions = lines_of(os.path.join(sample, "Вопросы.txt"))
    items = lines_of(os.path.join(sample, "таблица.txt"))
    options = lines_of(os.path.join(sample, "варианты.txt"))
    labels, combos, button = window_state(program.wait_focus("Form1"))
    check(labels[0]["text"] == questions[0], f"task text: {labels[0]['text']!r}")
    check([l["text"] for l in labels[1:]] == items[0:5], f"items: {labels[1:]}")
    for combo in combos:
        check(combo["entries"] == options[0:2], f"options: {combo}")
        check(combo["selected"] == -1 and combo["text"] == "", f"a selection at start: {combo}")
    check(button["focused"] and button["text"] == "Далее", f"the button: {button}")

    # The taskbar shows the application's title: a window of no size that carries it owns the
    # form, and is the program's only window with a button there.
    owner, exstyle, buttons = program.taskbar("Form1")
    check(owner == TITLE, f"the form's owner is {owner!r}, not the application window")
    check(not exstyle & WS_EX_APPWINDOW, f"the form has a taskbar button of its own: {exstyle:x}")
    check(buttons == [TITLE], f"taskbar buttons: {buttons}")

    # Choose the first option of the first list from the keyboard, open the list, look.
    program.keys("Form1", "Tab", "Down", "alt+Down")
    time.sleep(0.5)
    subprocess.run(["import", "-window", "root", os.path.join(out, "screenshot-windows.png")],
                   timeout=30)
    program.keys("Form1", "Escape", "Escape")
    _, combos, _ = window_state(program.wait_window("Form1"))
    check(combos[0]["selected"] == 0 and combos[0]["text"] == options[0],
          f"Down did not choose the first option: {combos[0]}")
    close_main_window(program)


@CASES.case
def case_full_pass(program, args):
    sample, root = args.sample, args.root
    counts, key = read_tables(root)
    questions = lines_of(os.path.join(sample, "Вопросы.txt"))
    wrong = {(3, 2), (11, 5)}
    program.wait_window("Form1")
    for task in range(1, 16):
        keys = []
        for position in range(1, 6):
            right = key[task - 1][position - 1]
            choice = right % counts[task - 1] + 1 if (task, position) in wrong else right
            keys += ["Tab"] + ["Down"] * choice
        keys += ["Tab", "Return"]  # after the fifth list the focus wraps round to "Далее"
        program.keys("Form1", *keys)
    box = program.wait_focus(TITLE)
    texts = [c["text"] for c in box if c["class"] == "static" and c["text"]]
    expected = "Ошибок 2\nОшибки:\nЗадание 3позиция 2\nЗадание 11позиция 5"
    check(texts == [expected], f"report: {texts!r}")
    check(any(c["class"] == "button" and c["text"] == "OK" and c["focused"] for c in box),
          f"no focused OK button: {box}")
    program.keys(TITLE, "Return")
    program.wait_gone(TITLE)
    labels, _, _ = window_state(program.wait_window("Form1"))
    check(labels[0]["text"] == questions[14], "the window left task 15")
    close_main_window(program)


@CASES.case
def case_held_keys(program, args):
    """Enter and Space held down on «Далее» with the X server's key repeat, one hold per task:
    each hold moves on one task. Enter held on the fifteenth opens the report, which stays
    through the repeats and closes on a new press."""
    questions = lines_of(os.path.join(args.sample, "Вопросы.txt"))
    program.wait_focus("Form1")

    def hold(title, key, seconds):
        ids = subprocess.run(["xdotool", "search", "--sync", "--name", f"^{title}$"],
                             capture_output=True, text=True, timeout=30).stdout.split()
        check(ids, f'no X window "{title}"')
        subprocess.run(["xdotool", "windowfocus", "--sync", ids[-1]], timeout=30)
        subprocess.run(["xdotool", "keydown", key], check=True, timeout=30)
        time.sleep(seconds)  # past the repeat delay: a dozen repeats and more
        subprocess.run(["xdotool", "keyup", key], check=True, timeout=30)

    for task in range(1, 15):
        key = "Return" if task % 2 else "space"
        hold("Form1", key, 1.2)
        time.sleep(0.3)
        labels, _, _ = window_state(program.wait_window("Form1"))
        check(labels[0]["text"] == questions[task],
              f"holding {key} on task {task} showed {labels[0]['text']!r}")
    hold("Form1", "Return", 2)
    time.sleep(0.3)
    check(program.probe(TITLE, 2) is not None, "the report closed under the held Enter")
    program.keys(TITLE, "Return")
    program.wait_gone(TITLE)
    close_main_window(program)


@CASES.case
def case_list_closed_by_a_click(program, args):
    _, key = read_tables(args.root)
    options = lines_of(os.path.join(args.sample, "варианты.txt"))
    labels, combos, _ = window_state(program.wait_focus("Form1"))
    program.keys("Form1", "Tab", "Down", "Down", "F4", "Up")
    # Between item А's text and its list: no control there.
    x = (labels[1]["left"] + labels[1]["width"] + combos[0]["left"]) // 2
    y = combos[0]["top"] + combos[0]["height"] // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True,
                   timeout=30)
    time.sleep(0.5)
    _, combos, _ = window_state(program.wait_window("Form1"))
    check(combos[0]["selected"] == 0 and combos[0]["text"] == options[0],
          f"the list closed by the click does not show and select option 1: {combos[0]}")
    # The rest of task 1 and the other tasks answered right, from the keyboard.
    keys = []
    for position in range(2, 6):
        keys += ["Tab"] + ["Down"] * key[0][position - 1]
    keys += ["Tab", "Return"]
    for task in range(2, 16):
        for position in range(1, 6):
            keys += ["Tab"] + ["Down"] * key[task - 1][position - 1]
        keys += ["Tab", "Return"]
    program.keys("Form1", *keys)
    box = program.wait_focus(TITLE)
    texts = [c["text"] for c in box if c["class"] == "static" and c["text"]]
    expected = "Ошибок нет" if key[0][0] == 1 else "Ошибок 1\nОшибки:\nЗадание 1позиция 1"
    check(texts == [expected], f"report: {texts!r}")
    program.keys(TITLE, "Return")
    program.wait_gone(TITLE)
    close_main_window(program)


@CASES.case(left_out="таблица.txt")
def case_missing_file(program, args):
    box = program.wait_window(TITLE)
    texts = [c["text"] for c in box if c["class"] == "static" and c["text"]]
    check(texts == ["File not found."], f"error box: {texts!r}")
    # The box before the form opens: owned by the application window, whose button the
    # taskbar shows already.
    owner, _, buttons = program.taskbar(TITLE)
    check(owner == TITLE, f"the error box's owner is {owner!r}")
    check(buttons == [TITLE], f"taskbar buttons with the error box up: {buttons}")
    program.keys(TITLE, "Return")
    program.wait_gone(TITLE)
    labels, combos, button = window_state(program.wait_window("Form1"))
    check([l["text"] for l in labels] == ["Вопрос", "А", "Б", "В", "Г", "Д"],
          f"not the design-time texts: {labels}")
    check(all(c["entries"] == [] for c in combos), "a list was filled")
    check(not button["enabled"], "Далее is enabled")
    close_main_window(program)


def run(case, args):
    """Copies the sample's files (but the one the case leaves out) into a folder of its own,
    starts the .exe there under Wine and runs the case; on a failure leaves the screen in
    OUT/failure-CASE.png."""
    missing = [t for t in ("wine", "xdotool", "import") if shutil.which(t) is None]
    if not os.environ.get("DISPLAY") or not os.environ.get("WINEPREFIX") or missing:
        raise cases.Skip("needs DISPLAY and WINEPREFIX (tools/test-windows.sh) and "
                         f"wine, xdotool, imagemagick; missing: {missing}")
    args.root = os.path.dirname(os.path.dirname(os.path.abspath(args.sample)))
    left_out = case.options.get("left_out")
    workdir = tempfile.mkdtemp(prefix=f"e2e-{case.name}-", dir=args.out)
    program = None
    try:
        for name in DATA_FILES:
            if name != left_out:
                shutil.copy(os.path.join(args.sample, name), workdir)
        program = Program(args.exe, args.probe, workdir)
        case.function(program, args)
    except Exception:
        subprocess.run(["import", "-window", "root",
                        os.path.join(args.out, f"failure-{case.name}.png")], timeout=30)
        raise
    finally:
        if program is not None and program.process.poll() is None:
            program.process.kill()
            program.process.wait()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description="The Windows program's cases, under Wine.")
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--out", required=True)
    sys.exit(CASES.main(run, parser))
