"""End-to-end cases: the real program under its own X server, used through real input events
and read through the accessibility interface.

Usage: /usr/bin/python3 run_case.py --program PATH --sample DIR [--keep-screenshot PNG] CASE
       /usr/bin/python3 run_case.py --list
Runs one case (pyatspi binds to one D-Bus session per process). Exit status 0 when it passes,
1 when it fails, 77 when the machine lacks a tool the cases need.

A case takes the session and the sample's tasks. Its options: "files" (a dict of data files to
put in place of the sample's, or a function of the sample's files), "missing" (a data file
left out), "trace" (run the program under strace, s.trace_log), "ends_program" (the program
may end during the case); the others are the Session's (screen, layout, env, ...).
"""

import argparse
import codecs
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(1, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))

import cases  # noqa: E402
import harness  # noqa: E402
import sample  # noqa: E402
from harness import Session  # noqa: E402

DESIGN_LETTERS = list(sample.LETTERS)
CAPTION = "matchtest"

# Layout at 96 dpi, relative to Label1: (left, top, width, height).
LAYOUT = {
    "Label1": (40, 32, 841, 49),
    "Label2": (64, 88, 401, 41), "Label3": (64, 144, 401, 33), "Label4": (64, 192, 401, 41),
    "Label5": (64, 248, 401, 41), "Label6": (64, 304, 401, 41),
    "Button1": (720, 384, 75, 25),
    "ComboBox1": (496, 96, 145, 21), "ComboBox2": (496, 152, 145, 21),
    "ComboBox3": (496, 200, 145, 21), "ComboBox4": (496, 256, 145, 21),
    "ComboBox5": (496, 304, 145, 21),
}


Check = cases.Check
CASES = cases.Cases()


# --- reading the window --------------------------------------------------------------------

def controls(s, tree=None):
    """(labels top to bottom, combo views top to bottom, button) of the main window."""
    window = s.main_window(tree)
    labels = s.labels(window)
    combos = s.combos(window)
    button = window.find("push button")
    if len(labels) != 6 or len(combos) != 5:
        raise LookupError(f"{len(labels)} labels and {len(combos)} drop-downs in the window")
    return labels, combos, button


def wait_for_task(s, task):
    """Waits until the window shows this task with empty choices; returns its controls."""
    def shown():
        labels, combos, button = controls(s)
        return ([l.name for l in labels] == [task.question] + task.items
                and all(c.entries == task.options and c.current == "" for c in combos)
                and (labels, combos, button))
    return s.wait_for(f"task {task.number} on screen", shown)


def wait_for_choices(s, task, places):
    """Waits until the five lists show the options at these places (0: nothing)."""
    expected = [task.options[p - 1] if p else "" for p in places]
    return s.wait_for(f"task {task.number} choices {expected}",
                      lambda: [c.current for c in controls(s)[1]] == expected)


def wait_for_box(s, check=None, icon=False):
    """Waits for exactly one message box; returns (caption, text). With `check`, also checks
    what the box offers besides its text: an icon only if `icon`, one "OK" button that has
    the focus and is the default, and that a screen reader takes it for an alert whose
    description is its text, so that it reads the text when the box appears."""
    def one_box():
        boxes = s.boxes()
        return len(boxes) == 1 and boxes[0]
    caption, text, node = s.wait_for("a message box", one_box)
    if check is not None:
        check.equal("box as a screen reader sees it", (node.role, node.name, node.description),
                    ("alert", caption, text))
        check.equal("box has an icon", bool(node.find_all("image")), icon)
        buttons = node.find_all("push button")
        check.equal("box buttons", [b.name for b in buttons], ["OK"])
        check.true("OK is focused and the default",
                   buttons and buttons[0].focused and "is default" in buttons[0].states)
    return caption, text


def close_box(s, key):
    s.focus(CAPTION)
    s.key(key)
    s.wait_for("the message box to close", lambda: not s.boxes())


def start(s):
    """Focuses the main window once it is shown (there is no window manager); returns its X
    window id."""
    s.xdotool("mousemove", "0", "0")
    return s.focus("Form1")


# --- choosing --------------------------------------------------------------------------------

def choose_with_mouse(s, combo, place):
    """Opens the drop-down by its arrow and clicks the option at `place`."""
    node = combo.node
    s.xdotool("mousemove", str(node.x + node.width - 6),
              str(node.y + node.height // 2), "click", "--delay", "0", "1")

    def popup_item():
        # The items keep the extents of their last showing while the list is closed: wait
        # for the list itself, or the click may land on the window below it.
        now = s.reread(node)
        popup = now.find("list")
        if not (popup.showing and popup.width > 0):
            return None
        item = now.find_all("list item")[place - 1]
        return item.showing and item.width > 0 and item.y > 0 and item
    item = s.wait_for(f"the list of {combo.name!r} open", popup_item)
    s.click(item)

    # A click while the list is still open only closes it: the next one waits.
    def popup_closed():
        popup = s.reread(node).find("list")
        return not (popup.showing and popup.width > 0)
    s.wait_for(f"the list of {combo.name!r} closed", popup_closed)


def keys_for_place(place, open_key):
    """Keys that open the focused drop-down, its field empty (so the list marks nothing), go
    to the option at `place` and take it. Home would move the field's cursor, as in the
    platform's own list, not the highlight."""
    if place == 0:
        return []
    return [open_key] + ["Down"] * place + ["Return"]


# --- cases -----------------------------------------------------------------------------------

@CASES.case
def case_right_answers(s, tasks):
    """The whole sample answered as its README says, with the mouse: «Ошибок нет»."""
    check = Check()
    start(s)
    for task in tasks:
        _, combos, _ = wait_for_task(s, task)
        for combo, place in zip(combos, task.right):
            choose_with_mouse(s, combo, place)
        wait_for_choices(s, task, task.right)
        s.click(controls(s)[2])
    caption, text = wait_for_box(s, check)
    check.equal("report box caption", caption, CAPTION)
    check.equal("report text", text, "Ошибок нет")
    close_box(s, "Return")
    labels, _, _ = controls(s)
    check.equal("task text after the report", labels[0].name, tasks[-1].question)
    check.done()


@CASES.case
def case_some_mistakes(s, tasks):
    """Keyboard only: Tab through the lists, F4 or Alt+Down, arrows, Enter; Space on «Далее».
    Two wrong choices and one left empty give the exact report."""
    wrong = {(3, 2): 1, (11, 5): 4, (15, 1): 3}  # (task, position): place chosen instead
    empty = {(7, 1)}
    check = Check()
    start(s)
    for task in tasks:
        wait_for_task(s, task)
        places = []
        for p in range(1, 6):
            if (task.number, p) in empty:
                places.append(0)
            else:
                places.append(wrong.get((task.number, p), task.right[p - 1]))
        keys = []
        for p, place in enumerate(places, start=1):
            keys.append("Tab")
            keys += keys_for_place(place, "F4" if p % 2 else "alt+Down")
        s.key(*keys)
        wait_for_choices(s, task, places)
        s.key("Tab")  # back to «Далее»
        s.wait_for("«Далее» focused", lambda: controls(s)[2].focused)
        s.key("space")
    caption, text = wait_for_box(s)
    check.equal("report box caption", caption, CAPTION)
    check.equal("report text", text, sample.report(list(wrong) + list(empty)))
    close_box(s, "Escape")
    check.done()


@CASES.case(screen=(1600, 900))
def case_nothing_chosen(s, tasks):
    """Fifteen presses with nothing chosen: 75 mistakes. A press after the end shows the same
    report again; Enter on «Далее» works as Space does."""
    check = Check()
    start(s)
    s.wait_for("«Далее» focused at start", lambda: controls(s)[2].focused)
    for task in tasks:
        wait_for_task(s, task)
        s.key("space" if task.number % 2 else "Return")
    expected = sample.report([(t, p) for t in range(1, 16) for p in range(1, 6)])
    caption, text = wait_for_box(s, check)
    check.equal("report box caption", caption, CAPTION)
    check.equal("report text", text, expected)
    # 77 lines are taller than the screen: the box stays on it, and its text scrolls.
    box = s.boxes()[0][2]
    width, height = s.screen
    check.true(f"box at {box.x},{box.y} {box.width}x{box.height} is off the {width}x{height} "
               f"screen", box.x >= 0 and box.y >= 0 and box.x + box.width <= width
               and box.y + box.height <= height)
    check.true("the report scrolls", any(n.showing for n in box.find_all("scroll bar")))
    close_box(s, "Escape")
    s.focus("Form1")
    s.key("space")
    caption, text = wait_for_box(s)
    check.equal("second report", text, expected)
    close_box(s, "Return")
    check.done()


@CASES.case(layout="ru")
def case_typing_a_prefix(s, tasks):
    """With a Russian keyboard layout, typing the beginning of an option in the edit field
    chooses it: task 1 answered right by typing, the rest left empty."""
    check = Check()
    start(s)
    task = tasks[0]
    wait_for_task(s, task)
    for index, place in enumerate(task.right):
        s.key("Tab")
        s.wait_for(f"drop-down {index + 1} focused", lambda: controls(s)[1][index].focused)
        s.type(task.options[place - 1][:3])
    _, combos, _ = wait_for_choices(s, task, task.right) and controls(s)
    s.key("Tab")
    s.wait_for("«Далее» focused", lambda: controls(s)[2].focused)
    s.key("space")
    for task in tasks[1:]:
        wait_for_task(s, task)
        s.key("space")
    caption, text = wait_for_box(s)
    check.equal("report text", text,
                sample.report([(t, p) for t in range(2, 16) for p in range(1, 6)]))
    close_box(s, "Return")
    check.done()


@CASES.case
def case_screen_reader(s, tasks):
    """What a screen reader reads on task 1, and the tab order."""
    check = Check()
    start(s)
    task = tasks[0]
    labels, combos, button = wait_for_task(s, task)
    window = s.main_window()
    check.equal("the window, as announced", (window.role, window.name), ("frame", "Form1"))
    check.equal("labels", [l.name for l in labels], [task.question] + task.items)
    check.equal("button", (button.name, button.enabled), ("Далее", True))
    check.equal("drop-down names at start", [c.name for c in combos],
                [f"Ответ для пункта {letter}" for letter in DESIGN_LETTERS])
    for c in combos:
        check.equal(f"{c.name}: entries", c.entries, task.options)
    check.true("«Далее» has the focus at start", button.focused)

    # Tab order: Button1, ComboBox1..5, back to Button1.
    def focused_control():
        labels, combos, button = controls(s)
        names = (["Button1"] if button.focused else []) + [
            f"ComboBox{i}" for i, c in enumerate(combos, start=1) if c.focused]
        return names[0] if len(names) == 1 else None

    order, previous = [], "Button1"
    for _ in range(6):
        s.key("Tab")
        previous = s.wait_for(f"the focus to move on from {previous}",
                              lambda: (lambda f: f != previous and f)(focused_control()))
        order.append(previous)
    check.equal("tab order after Button1", order,
                ["ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5", "Button1"])

    # Once an option is chosen, each list still says which item it is for.
    keys = []
    for place in task.right:
        keys += ["Tab"] + keys_for_place(place, "F4")
    s.key(*keys)
    _, combos, _ = wait_for_choices(s, task, task.right) and controls(s)
    for letter, c in zip(DESIGN_LETTERS, combos):
        check.true(f"drop-down for {letter} with «{c.current}» chosen is named {c.name!r}, "
                   f"which does not carry its letter", letter in c.name.split())
    check.done()


@CASES.case
def case_list_keys(s, tasks):
    """The keys of a drop-down list: F4 and Alt+Down open it, Esc closes it without choosing
    when nothing is highlighted, arrows move through the entries open or closed (in the open
    list the field follows the highlight), Enter takes the highlighted one, and Tab closes the
    list on it and moves on."""
    check = Check()
    start(s)
    task = tasks[0]
    wait_for_task(s, task)
    first, second = task.options
    steps = [  # keys, then the first list's text and whether it is open
        (["Tab"], "", False),
        (["F4"], "", True),
        (["Escape"], "", False),
        (["Down"], first, False),
        (["Down"], second, False),
        (["Up"], first, False),
        (["alt+Down"], first, True),
        (["Down"], second, True),
        (["Return"], second, False),
        (["F4"], second, True),
        (["F4"], second, False),
        (["F4"], second, True),
        (["Up"], first, True),
        (["Tab"], first, False),  # closes the list on the highlighted entry, and moves on
    ]
    done = []
    for keys, current, expanded in steps:
        s.key(*keys)
        done += keys
        try:
            s.wait_for(f"after {' '.join(done)}: text {current!r}, open {expanded}", lambda: (
                lambda c: c.current == current and ("expanded" in c.node.states) == expanded)(
                    controls(s)[1][0]), timeout=5)
        except AssertionError as error:
            check.failures.append(str(error).split("\n")[0])
            break
    check.true("Tab moved on to the second list", controls(s)[1][1].focused)
    check.equal("other lists", [c.current for c in controls(s)[1][1:]], [""] * 4)
    check.equal("boxes", s.boxes(), [])
    check.done()


@CASES.case
def case_list_closed_by_a_click(s, tasks):
    """A list closed by a click on an empty spot of the window keeps what its field shows, and
    «Далее» records just that: `Tab Down Down F4 Up` and the click leave the first list on its
    first option, and the report counts the first option for item А of task 1."""
    check = Check()
    start(s)
    first_task = tasks[0]
    wait_for_task(s, first_task)
    first = first_task.options[0]

    def first_list(text, expanded):
        return lambda: (lambda c: c.current == text and ("expanded" in c.node.states) == expanded)(
            controls(s)[1][0])
    s.key("Tab", "Down", "Down", "F4", "Up")
    s.wait_for("the first list open, its field on the first option", first_list(first, True))
    labels, combos, _ = controls(s)
    # Between item А's text and its list: no control there.
    x = (labels[1].x + labels[1].width + combos[0].node.x) // 2
    y = combos[0].node.y + combos[0].node.height // 2
    s.xdotool("mousemove", str(x), str(y), "click", "--delay", "0", "1")
    try:
        s.wait_for("the list closed on the first option", first_list(first, False), timeout=5)
    except AssertionError as error:
        check.failures.append(str(error).split("\n")[0])
    s.click(controls(s)[2])
    for task in tasks[1:]:
        wait_for_task(s, task)
        s.key("space")
    mistakes = [(t, p) for t in range(1, 16) for p in range(1, 6)
                if not (t == 1 and p == 1 and first_task.right[0] == 1)]
    _, text = wait_for_box(s)
    check.equal("report text", text, sample.report(mistakes))
    close_box(s, "Return")
    check.done()


AMPERSAND_ITEM = "А) &xylo && co"


def with_ampersands(files):
    """The sample with task 1's item А and first option holding "&" marks."""
    items = files["таблица.txt"].split(b"\r\n")
    items[0] = AMPERSAND_ITEM.encode("cp1251")
    options = files["варианты.txt"].split(b"\r\n")
    options[0] = b"&one && two"
    return dict(files, **{"таблица.txt": b"\r\n".join(items),
                          "варианты.txt": b"\r\n".join(options)})


@CASES.case(files=with_ampersands)
def case_ampersands(s, tasks):
    """"&&" in a label is read as one "&" and a lone "&" is not read; the marked letter is
    no keyboard shortcut. List entries are taken as they are."""
    check = Check()
    start(s)
    labels, combos, button = s.wait_for("task 1", lambda: controls(s))
    check.equal("item А as read", labels[1].name, "А) xylo & co")
    check.equal("entries", combos[0].entries, ["&one && two", tasks[0].options[1]])
    s.key("alt+x")
    time.sleep(0.3)  # a shortcut, if there were one, would have moved the focus by now
    _, combos, button = controls(s)
    check.true("Alt+X moved the focus away from «Далее»", button.focused)
    check.done()


def missing_file(s, tasks):
    """A missing data file: the error box, then the window with its design-time texts (all
    three files are opened before any is read)."""
    check = Check()
    caption, text = wait_for_box(s, check, icon=True)
    check.equal("error box caption", caption, CAPTION)
    check.equal("error box text", text, "File not found.")
    close_box(s, "Return")
    start(s)
    labels, combos, button = controls(s)
    check.equal("labels", [l.name for l in labels], ["Вопрос"] + DESIGN_LETTERS)
    check.equal("list entries", [c.entries for c in combos], [[]] * 5)
    check.equal("edit fields", [c.current for c in combos], [""] * 5)
    check.true("«Далее» disabled", not button.enabled)
    s.click(button)
    s.key("space")
    time.sleep(0.5)  # a box, if one came, would be up by now
    check.equal("boxes after pressing the disabled «Далее»", s.boxes(), [])
    check.done()


CASES.add("missing_questions", missing_file, missing="Вопросы.txt")
CASES.add("missing_items", missing_file, missing="таблица.txt")
CASES.add("missing_options", missing_file, missing="варианты.txt")


@CASES.case(ends_program=True)
def case_closing(s, tasks):
    """Closing the window in the middle of the test ends the program at once, with status 0,
    asking nothing."""
    check = Check()
    wid = start(s)
    task = tasks[0]
    wait_for_task(s, task)
    s.key("space")
    wait_for_task(s, tasks[1])
    s.key("Tab", *keys_for_place(tasks[1].right[0], "F4"))
    wait_for_choices(s, tasks[1], [tasks[1].right[0], 0, 0, 0, 0])
    s.close_window(wid)
    try:
        status = s.process.wait(timeout=harness.REACTION_TIMEOUT)
        check.equal("exit status", status, 0)
    except harness.subprocess.TimeoutExpired:
        check.failures.append("the program still runs after its window was closed; "
                              "on screen:\n" + s.describe())
    check.done()



@CASES.case(ends_program=True)
def case_closing_while_the_report_shows(s, tasks):
    """A request to close the window while the report box is open (the taskbar's Close) is
    refused: the report stays on the screen and the program runs on; once the box is closed,
    closing the window ends the program."""
    check = Check()
    wid = start(s)
    for task in tasks:
        wait_for_task(s, task)
        s.key("space")
    wait_for_box(s)
    s.close_window(wid)
    time.sleep(0.5)  # the window would be gone by now
    check.true("the program runs on", s.process.poll() is None)
    check.equal("boxes after the close request", len(s.boxes()), 1)
    close_box(s, "Return")
    s.close_window(wid)
    try:
        check.equal("exit status", s.process.wait(timeout=harness.REACTION_TIMEOUT), 0)
    except harness.subprocess.TimeoutExpired:
        check.failures.append("the program still runs after its window was closed")
    check.done()


def snapshot(folder):
    """Every entry below `folder`: its kind, size, modification time and bytes."""
    entries = {}
    for here, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(here, name)
            info = os.lstat(path)
            content = None
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    content = f.read()
            entries[os.path.relpath(path, folder)] = (info.st_mode, info.st_size,
                                                      info.st_mtime_ns, content)
    return entries


WRITE_FLAGS = ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND")
CHANGING_CALLS = ("unlink", "unlinkat", "rename", "renameat", "renameat2", "mkdir", "mkdirat",
                  "rmdir", "link", "linkat", "symlink", "symlinkat", "truncate", "chmod",
                  "fchmodat", "chown", "fchownat", "utimensat", "creat", "mknod", "mknodat")


def traced_file_calls(log_path, workdir):
    """The calls in an strace log that name a path in `workdir` (relative names are resolved
    there: the program never changes its directory): [(call, path, rest of the line)]."""
    calls = []
    with open(log_path, "rb") as f:
        for raw in f:
            line = raw.decode("latin-1")
            match = re.match(r"^(?:\d+\s+)?(\w+)\((.*)$", line)
            if not match:
                continue
            call, rest = match.groups()
            quoted = re.search(r'"((?:[^"\\]|\\.)*)"', rest)
            if not quoted:
                continue
            path = codecs.escape_decode(quoted.group(1).encode("latin-1"))[0].decode(
                "utf-8", "replace")
            full = os.path.normpath(os.path.join(workdir, path))
            if full == workdir or full.startswith(workdir + os.sep):
                calls.append((call, os.path.relpath(full, workdir), rest))
    return calls


@CASES.case(trace=True, ends_program=True)
def case_writes_nothing(s, tasks):
    """A whole pass, the report, and closing the window change nothing in the working
    directory or the home folder; the data files are opened for reading only, and nothing else
    is opened there; no folder is made anywhere; no process of the program's is left."""
    check = Check()
    before = snapshot(s.workdir)
    home = snapshot(os.path.join(s.root, "home"))
    wid = start(s)
    for task in tasks:
        wait_for_task(s, task)
        s.key("Tab", *keys_for_place(task.right[0], "F4"))
        wait_for_choices(s, task, [task.right[0], 0, 0, 0, 0])
        s.key(*(["shift+Tab"] * 1), "space")
    wait_for_box(s)
    close_box(s, "Return")
    s.close_window(wid)
    try:
        s.process.wait(timeout=harness.REACTION_TIMEOUT)
    except harness.subprocess.TimeoutExpired:
        check.failures.append("the program still runs after its window was closed")
    check.equal("the working directory after the run", snapshot(s.workdir), before)
    check.equal("processes of the program left running", s.program_processes(), [])

    opened = {}
    for call, path, rest in traced_file_calls(s.trace_log, s.workdir):
        if call in ("open", "openat", "openat2"):
            opened.setdefault(path, []).append(rest)
            for flag in WRITE_FLAGS:
                check.true(f"{path} opened with {flag}: {call}({rest.strip()}", flag not in rest)
        elif call in CHANGING_CALLS:
            check.failures.append(f"{call}({rest.strip()} in the working directory")
    check.equal("the home folder after the run", snapshot(os.path.join(s.root, "home")), home)
    check.equal("folders made", folders_made(s.trace_log), [])
    check.equal("files opened in the working directory", sorted(opened),
                sorted(["Вопросы.txt", "таблица.txt", "варианты.txt"]))
    for path, calls in opened.items():
        check.equal(f"times {path} was opened", len(calls), 1)
        check.true(f"{path} opened read-only", all("O_RDONLY" in c for c in calls))
    check.done()



def folders_made(trace_log):
    """The mkdir calls that made a folder (Qt checks that one exists by making it)."""
    with open(trace_log, encoding="latin-1") as f:
        return [line.strip() for line in f
                if re.match(r"^(?:\d+\s+)?mkdir(?:at)?\(.* = 0$", line.strip())]


@CASES.case(trace=True, outside_session=True, ends_program=True)
def case_writes_nothing_outside_session(s, tasks):
    """Without a session bus and without XDG_RUNTIME_DIR, the program starts, shows its
    window and ends when it is closed, and: no bus is launched (a dbus-launch first on PATH
    records being run), the working, home and temporary folders stay as they were, no folder
    is made anywhere, and no process of the program's is left."""
    check = Check()
    before = snapshot(s.workdir)
    time.sleep(1)  # the start-up's late work: the event loop runs by now
    s.close_window(s.window)
    try:
        check.equal("exit status", s.process.wait(timeout=harness.REACTION_TIMEOUT), 0)
    except harness.subprocess.TimeoutExpired:
        check.failures.append("the program still runs after its window was closed")
    check.equal("processes of the program left running", s.program_processes(), [])
    check.true("dbus-launch was run", not os.path.exists(s.dbus_launch_record))
    check.equal("the working directory after the run", snapshot(s.workdir), before)
    # Both were made empty for the session, before the program started.
    check.equal("the home folder after the run", snapshot(os.path.join(s.root, "home")), {})
    check.equal("the temporary folder after the run", snapshot(s.tmpdir), {})
    check.equal("folders made", folders_made(s.trace_log), [])
    with open(s.log_path, encoding="utf-8", errors="replace") as log:
        check.equal("what the program wrote", log.read(), "")
    check.done()



def display_lost_case(cut):
    def case(s, tasks):
        """When the X connection closes under the program, it ends with status 1 and one line
        on stderr that says so, without a crash."""
        check = Check()
        wid = start(s)
        wait_for_task(s, tasks[0])
        cut(s, wid)
        try:
            status = s.process.wait(timeout=harness.REACTION_TIMEOUT)
        except harness.subprocess.TimeoutExpired:
            status = None
        check.equal("exit status", status, 1)
        with open(s.log_path, encoding="utf-8", errors="replace") as log:
            check.equal("what the program wrote", log.read(),
                        "matchtest: the connection to the display was lost\n")
        check.done()
    return case


# A user of its own (uid 65534, as "nobody") without a home, and one whose home others may
# read: neither has a folder that Qt takes for a runtime folder.
CASES.add("writes_nothing_without_home", case_writes_nothing_outside_session, trace=True,
          outside_session=True, ends_program=True, home="missing", user=65534)
CASES.add("writes_nothing_with_shared_home", case_writes_nothing_outside_session, trace=True,
          outside_session=True, ends_program=True, home="shared", user=65534)
CASES.add("display_lost", display_lost_case(lambda s, wid: s.end_x_server()), ends_program=True)
CASES.add("client_killed", display_lost_case(lambda s, wid: s.kill_client(wid)),
          ends_program=True)


@CASES.case(files=lambda files: {}, program_name="ТЕСТ Quiz.Final.bin")
def case_renamed_program(s, tasks):
    """The boxes' caption is the program's file name up to its first ".", every letter after
    the first in lower case."""
    check = Check()
    caption, text = wait_for_box(s)
    check.equal("caption of the error box", caption, "Тест quiz")
    check.equal("text", text, "File not found.")
    check.done()


@CASES.case
def case_scroll_bars(s, tasks):
    """Made smaller than its controls, the window shows scroll bars; the controls keep their
    places and sizes. Made large again, the scroll bars go."""
    check = Check()
    wid = start(s)
    before = controls(s)
    s.xdotool("windowsize", "--sync", wid, "400", "250")

    def scroll_bars():
        bars = [b for b in s.main_window().find_all("scroll bar") if b.showing and b.width]
        return len(bars) >= 2 and bars
    bars = s.wait_for("two scroll bars", scroll_bars)
    check.equal("scroll bars", len(bars), 2)
    window = s.main_window()
    check.true(f"window is 400x250, not {window.width}x{window.height}",
               (window.width, window.height) == (400, 250))
    after = controls(s)
    check.equal("size of «Далее»", (after[2].width, after[2].height),
                (before[2].width, before[2].height))
    check.equal("place of the task text", (after[0][0].x, after[0][0].y),
                (before[0][0].x, before[0][0].y))

    # Tab brings each control, the whole of it, into view.
    vertical = min(bars, key=lambda b: b.width)
    horizontal = min(bars, key=lambda b: b.height)
    view = (window.x, window.y, vertical.x, horizontal.y)  # left, top, right, bottom
    for name in ["ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5", "Button1"]:
        s.key("Tab")
        node = s.wait_for(f"{name} focused", lambda: (
            lambda labels, combos, button: (button if button.focused else next(
                (c.node for c in combos if c.focused), None)))(*controls(s)))

        def inside(node=node):
            n = s.reread(node)
            return (n.x >= view[0] and n.y >= view[1] and n.x + n.width <= view[2]
                    and n.y + n.height <= view[3])
        try:
            s.wait_for(f"{name} in view", inside, timeout=3)
        except AssertionError:
            n = s.reread(node)
            check.failures.append(f"focused {name} at {n.x},{n.y} {n.width}x{n.height} is not "
                                  f"all in the view {view}")
    s.xdotool("windowsize", "--sync", wid, "928", "480")
    s.wait_for("no scroll bars",
               lambda: not [b for b in s.main_window().find_all("scroll bar") if b.showing])
    check.done()


def check_layout(check, labels, combos, button, scale):
    """Every control's size, and its place relative to the task text, is the design's times
    `scale` (±2 pixels)."""
    nodes = dict(zip(LAYOUT, labels + [button] + [c.node for c in combos]))
    origin, l1 = nodes["Label1"], LAYOUT["Label1"]
    for name, (x, y, w, h) in LAYOUT.items():
        n = nodes[name]
        actual = (n.x - origin.x, n.y - origin.y, n.width, n.height)
        expected = tuple(round(v * scale) for v in (x - l1[0], y - l1[1], w, h))
        check.true(f"{name} at {actual}, expected {expected} (±2)",
                   all(abs(a - e) <= 2 for a, e in zip(actual, expected)))


def layout_case(window_size):
    def case(s, tasks):
        """The window takes `window_size` screen pixels, and inside it every control sits where
        the design puts it, in device-independent pixels (the unit the accessibility interface
        reports in): at QT_SCALE_FACTOR=1.5 the window is 1.5 times larger and the layout is
        unchanged, so everything scales as a whole."""
        check = Check()
        wid = start(s)
        labels, combos, button = wait_for_task(s, tasks[0])
        check_layout(check, labels, combos, button, 1.0)
        check.equal("window size on screen", s.geometry(wid), window_size)
        check.done()
    return case


CASES.add("layout", layout_case((928, 480)))
CASES.add("scaled", layout_case((1392, 720)), env={"QT_SCALE_FACTOR": "1.5"}, screen=(1800, 1000))


@CASES.case
def case_held_keys(s, tasks):
    """Enter and Space held down on «Далее» with the X server's own key repeat (XTest, auto
    repeat on), one hold per task: each hold moves on one task, never more. Enter held on the
    fifteenth opens the report, which stays through the repeats and closes on a new press."""
    from Xlib import X, display
    check = Check()
    connection = display.Display(s.env["DISPLAY"])
    try:
        connection.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOn)
        connection.sync()
    finally:
        connection.close()
    start(s)
    for n, task in enumerate(tasks[:-1]):
        wait_for_task(s, task)
        key = "Return" if n % 2 == 0 else "space"
        s.xdotool("keydown", key)
        time.sleep(1.2)  # past the repeat delay: a dozen repeats and more
        s.xdotool("keyup", key)
        labels, _, _ = wait_for_task(s, tasks[n + 1])
        time.sleep(0.2)
        shown = controls(s)[0][0].name
        check.equal(f"task after holding {key} on task {task.number}", shown,
                    tasks[n + 1].question)
        if shown != tasks[n + 1].question:
            break
    else:
        wait_for_task(s, tasks[-1])
        s.xdotool("keydown", "Return")
        time.sleep(2)
        s.xdotool("keyup", "Return")
        caption, text = wait_for_box(s)
        time.sleep(0.3)
        check.true("the report stays open through the held Enter's repeats", bool(s.boxes()))
        close_box(s, "Return")
    check.done()


def unpaired_repeats(s, wid, key, count):
    """While `key` is held down (XTest), `count` repeats as an X server without detectable
    auto-repeat sends them, a release and a press at one server time, but with the press
    coming a moment after the release, as under load: the toolkit cannot pair them."""
    from Xlib import X, XK, Xatom, display
    from Xlib.protocol import event
    connection = display.Display(s.env["DISPLAY"])
    try:
        window = connection.create_resource_object("window", int(wid))
        root = connection.screen().root
        code = connection.keysym_to_keycode(XK.string_to_keysym(key))
        # The server's time now, from a property change of our own.
        root.change_attributes(event_mask=X.PropertyChangeMask)
        atom = connection.intern_atom("MATCHTEST_NOW")
        root.change_property(atom, Xatom.STRING, 8, b"")
        connection.flush()
        now = connection.next_event().time
        for n in range(count):
            at = now + 40 * (n + 1)
            for kind in (event.KeyRelease, event.KeyPress):
                window.send_event(kind(time=at, root=root, window=window, same_screen=1,
                                       child=X.NONE, root_x=0, root_y=0, event_x=0,
                                       event_y=0, state=0, detail=code), propagate=True)
                connection.flush()
                time.sleep(0.03)
    finally:
        connection.close()


@CASES.case
def case_unpaired_key_repeats(s, tasks):
    """Enter and Space held on «Далее» whose repeats the toolkit cannot pair (each a release
    and a press at one server time, the press late): each hold still moves on one task."""
    check = Check()
    wid = start(s)
    for n, task in enumerate(tasks[:4]):
        wait_for_task(s, task)
        key = "Return" if n % 2 == 0 else "space"
        s.xdotool("keydown", key)
        unpaired_repeats(s, wid, key, 10)
        s.xdotool("keyup", key)
        wait_for_task(s, tasks[n + 1])
        time.sleep(0.2)
        shown = controls(s)[0][0].name
        check.equal(f"task after holding {key} on task {task.number}", shown,
                    tasks[n + 1].question)
        if shown != tasks[n + 1].question:
            break
    check.done()


def small_screen_case(scale):
    def case(s, tasks):
        """On a screen smaller than the window's design-time bounds the whole window is on the
        screen and opens at its top left corner, the task text in view though «Далее» has the
        focus; a change of focus brings «Далее» into view (Tab, Shift+Tab), and it presses."""
        check = Check()
        start(s)
        wait_for_task(s, tasks[0])
        width, height = s.screen
        window = s.main_window()
        check.true(f"window at {window.x},{window.y} {window.width}x{window.height} is off the "
                   f"{width}x{height} screen", window.x >= 0 and window.y >= 0
                   and window.x + window.width <= width and window.y + window.height <= height)
        s.wait_for("«Далее» focused", lambda: (lambda b: b.focused and b)(controls(s)[2]))
        bars = [b for b in window.find_all("scroll bar") if b.showing and b.width and b.height]
        right = min([b.x for b in bars if b.height > b.width] + [window.x + window.width])
        bottom = min([b.y for b in bars if b.width > b.height] + [window.y + window.height])

        def in_view(node):
            return (node.x >= window.x and node.y >= window.y
                    and node.x + node.width <= right and node.y + node.height <= bottom)
        text = controls(s)[0][0]
        check.equal("the task text's top left at the window's",
                    (text.x - window.x, text.y - window.y),
                    LAYOUT["Label1"][:2])  # in the toolkit's pixels, as a screen reader reads
        s.key("Tab", "shift+Tab")
        button = s.wait_for("«Далее» in view after Tab, Shift+Tab",
                            lambda: (lambda b: b.focused and in_view(b) and b)(controls(s)[2]))
        if scale == 1:
            s.click(button)
        else:  # the screen reader's extents are not the screen's pixels then
            s.key("space")
        wait_for_task(s, tasks[1])
        check.done()
    return case


CASES.add("netbook_screen", small_screen_case(1), screen=(1024, 600))
CASES.add("small_screen", small_screen_case(1), screen=(640, 480))
CASES.add("small_screen_scaled", small_screen_case(2), env={"QT_SCALE_FACTOR": "2"},
          screen=(1280, 1024))


@CASES.case(files={"таблица.txt": harness.Symlink("/proc/self/mem")})
def case_read_error(s, tasks):
    """A data file that opens but can't be read: the task text read before it is on screen."""
    check = Check()
    caption, text = wait_for_box(s, check, icon=True)
    check.equal("error box", (caption, text), (CAPTION, "I/O error 30."))
    close_box(s, "Escape")
    start(s)
    labels, combos, button = controls(s)
    check.equal("labels", [l.name for l in labels], [tasks[0].question] + DESIGN_LETTERS)
    check.equal("list entries", [c.entries for c in combos], [[]] * 5)
    check.true("«Далее» disabled", not button.enabled)
    check.done()


ICONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "icons",
                     "hicolor")


def title_runs(s, wid):
    """The runs of columns in the title bar that the window manager drew above window `wid`
    that differ from the bar's background (its gradient runs down, so background columns are
    alike): the icon, the caption, the buttons, from left to right. Gaps of up to four
    columns (between letters, dots and buttons) join a run. A list of (first, width)."""
    from Xlib import X, display
    connection = display.Display(s.env["DISPLAY"])
    try:
        root = connection.screen().root
        window = connection.create_resource_object("window", int(wid))
        extents = window.get_full_property(connection.intern_atom("_NET_FRAME_EXTENTS"),
                                           X.AnyPropertyType)
        if extents is None:
            raise AssertionError("the window has no frame from the window manager")
        left, right, top, _ = extents.value
        origin = root.translate_coords(window, 0, 0)
        width = window.get_geometry().width + left + right
        # Inside the frame's border: the bar's own rows.
        image = root.get_image(origin.x - left, origin.y - top + 2, width, top - 4,
                               X.ZPixmap, 0xFFFFFFFF)
    finally:
        connection.close()
    rows = top - 4
    data = image.data
    columns = [b"".join(data[(y * width + x) * 4:(y * width + x) * 4 + 3] for y in range(rows))
               for x in range(width)]
    background = max(set(columns), key=columns.count)
    runs = []
    for x, column in enumerate(columns):
        if column == background:
            continue
        if runs and x - (runs[-1][0] + runs[-1][1]) <= 4:
            runs[-1][1] = x - runs[-1][0] + 1
        else:
            runs.append([x, 1])
    return [tuple(run) for run in runs]


@CASES.case(missing="Вопросы.txt", window_manager="openbox")
def case_title_bar_under_window_manager(s, tasks):
    """Under a window manager that puts an icon and three buttons in the title bar and
    centres the caption (openbox), the error box is wide enough for its caption: the caption is
    drawn as wide as the same manager draws it over a wide window (a cut caption, «ma…st», is
    narrower)."""
    check = Check()
    wait_for_box(s)
    box = s.wait_for("the box's X window", lambda: s.window_id(CAPTION))
    if shutil.which("xmessage") is None:
        raise cases.Skip("missing Debian packages: x11-utils")
    s._spawn(["xmessage", "-title", CAPTION, "-geometry", "600x60+0+0", "reference"], s.env,
             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def reference_window():
        try:
            return s.xdotool("search", "--onlyvisible", "--class", "Xmessage").split()[-1]
        except RuntimeError:  # none yet
            return None
    reference = s.wait_for("the reference window", reference_window)
    wide = s.wait_for("the reference's title bar",
                      lambda: len(title_runs(s, reference)) >= 3 and title_runs(s, reference))
    s.focus(CAPTION)
    seen = title_runs(s, box)
    check.true("three runs at least (icon, caption, buttons) over the wide window",
               len(wide) >= 3)
    check.true("three runs at least in the box's title bar", len(seen) >= 3)
    if len(wide) >= 3 and len(seen) >= 3:
        check.true(f"the caption as wide as over a wide window ({seen[1][1]} against "
                   f"{wide[1][1]} pixels)", abs(seen[1][1] - wide[1][1]) <= 2)
    check.done()


def window_icons(s, wid):
    """(width, height) of each image in the window's _NET_WM_ICON, and its WM_CLASS."""
    from Xlib import X, display
    connection = display.Display(s.env["DISPLAY"])
    try:
        window = connection.create_resource_object("window", int(wid))
        icon = window.get_full_property(connection.intern_atom("_NET_WM_ICON"),
                                        X.AnyPropertyType)
        values, sizes = (icon.value if icon else []), []
        while len(values) >= 2:
            sizes.append((values[0], values[1]))
            values = values[2 + values[0] * values[1]:]
        return sizes, window.get_wm_class()
    finally:
        connection.close()


@CASES.case
def case_window_icon(s, tasks):
    """The window carries our icon, every size we draw up to 64 pixels, and the class the menu
    entry's StartupWMClass names, so that the desktop shows the entry's icon for it."""
    check = Check()
    wid = start(s)
    sizes, wm_class = window_icons(s, wid)
    drawn = sorted((n, n) for n in (int(folder.split("x")[0]) for folder in os.listdir(ICONS)
                                    if re.fullmatch(r"\d+x\d+", folder)) if n <= 64)
    check.equal("sizes of the window's icon", sorted(sizes), drawn)
    check.equal("WM_CLASS", wm_class, ("matchtest", "matchtest"))
    check.done()


def run(case, args):
    """Starts the program in a session of its own with the case's files and runs the case."""
    harness.check_tools()
    files, tasks = sample.load(args.sample)
    options = dict(case.options)
    missing = options.pop("missing", None)
    if missing:
        files = {k: v for k, v in files.items() if k != missing}
    change = options.pop("files", None)
    if callable(change):
        files = change(files)
    elif change:
        files = dict(files, **change)
    ends_program = options.pop("ends_program", False)
    trace_log = None
    if options.pop("trace", False):
        if shutil.which("strace") is None:
            raise cases.Skip("missing Debian packages: strace")
        # Every call on a file name, and every write, of the program and its threads.
        trace_log = os.path.join(harness.tempfile.mkdtemp(prefix="matchtest-trace-"), "strace.log")
        options["wrapper"] = ["strace", "-f", "-qq", "-s", "4096", "-o", trace_log,
                              "-e", "trace=%file,write,pwrite64,ftruncate"]
    session = Session(args.program, files, **options)
    session.trace_log = trace_log
    try:
        with session as s:
            try:
                case.function(s, tasks)
                if s.process.poll() is not None and not ends_program:
                    raise AssertionError(f"the program ended by itself during the case, with "
                                         f"status {s.process.returncode}")
            except BaseException:
                if args.keep_screenshot and shutil.which("import"):  # ImageMagick
                    try:
                        s.screenshot(args.keep_screenshot)
                        print(f"screen saved as {args.keep_screenshot}")
                    except Exception as error:
                        print(f"no screenshot: {error}")
                print(s.program_log())
                raise
    finally:
        left = session.leftover_processes()
        if left:
            print(f"processes still running after the case: {left}")
    if left:
        raise AssertionError(f"processes still running after the case: {left}")
    if args.keep_screenshot and os.path.exists(args.keep_screenshot):
        os.remove(args.keep_screenshot)  # from an earlier failed run


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description="The end-to-end cases, one a run.")
    parser.add_argument("--program", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--keep-screenshot", help="on failure, save the screen to this PNG")
    sys.exit(CASES.main(run, parser))
