"""The choices of the teachers' tools' windows under Wine: each tool started as Explorer starts
it (a file or a folder dropped on the .exe), its box read back with window_probe.exe, its
buttons pressed from the keyboard, and what came of it checked on disk.

    choices_test.py --maker matchtest-make.exe --checker matchtest-check.exe
                    --app matchtest.exe --probe window_probe.exe --examples DIR CASE
    choices_test.py --list

Needs DISPLAY (an X server without a window manager), xdotool and the Wine environment that
tools/test-windows.sh makes; exits 77 (skipped) without them.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import cases  # noqa: E402
from cases import check  # noqa: E402
from explorer_words import faults  # noqa: E402

CASES = cases.Cases()
FILES = ("Вопросы.txt", "таблица.txt", "варианты.txt")
FIRST_TASK = "Определите вид глагола."


class Box:
    """A box as window_probe.exe read it: its text, its buttons' captions left to right, and
    the caption of the button that has the focus."""

    def __init__(self, text, buttons, focused):
        self.text, self.buttons, self.focused = text, buttons, focused

    def __repr__(self):
        return f"buttons {self.buttons}, focus on {self.focused!r}:\n{self.text}"


def read_box(args, title, seconds=5):
    """The visible window titled `title` as a Box, or None while there is none."""
    try:
        result = subprocess.run(["wine", args.probe, title, str(seconds)], capture_output=True,
                                timeout=seconds + 10)
    except subprocess.TimeoutExpired:
        return None  # Wine's desktop coming back after other programs: asked again
    if result.returncode != 0:
        return None
    text, buttons, focused = None, [], None
    for line in result.stdout.decode("utf-8").splitlines()[1:]:
        fields = line.split(" ", 7)
        if len(fields) < 8:
            fields += [""] * (8 - len(fields))
        cls, left, focus, caption = fields[0].lower(), int(fields[1]), fields[6], fields[7]
        if cls == "edit":
            text = caption.replace("\\n", "\n")
        elif cls == "button":
            buttons.append((left, caption))
            if focus == "1":
                focused = caption
    if text is None:
        return None
    return Box(text, [caption for _, caption in sorted(buttons)], focused)


def next_box(args, title, process, before=None):
    """The tool's box once it shows a text other than `before` (the box it replaces), its
    words checked for what a teacher must not be shown."""
    deadline = time.time() + 60
    while time.time() < deadline and process.poll() is None:
        box = read_box(args, title)
        if box is not None and box.text != before:
            found = faults(box.text)
            check(found == [], "\n".join(found) + f"\nin the box:\n{box.text}")
            return box
    check(False, f"no new box titled {title!r} appeared (exit status {process.poll()})")
    return None


def press(title, *keys):
    """Presses `keys` in the window titled `title`, one after another."""
    ids = subprocess.run(["xdotool", "search", "--sync", "--name", f"^{title}$"],
                         capture_output=True, text=True, timeout=30).stdout.split()
    check(ids, f'no X window "{title}"')
    subprocess.run(["xdotool", "windowfocus", "--sync", ids[-1]], timeout=30)
    for key in keys:
        subprocess.run(["xdotool", "key", key], check=True, timeout=30)


def dropped(exe, *arguments):
    """The tool started as Explorer starts it for something dropped on it: "start /unix" gives
    it a console of its own, and it runs in its own folder."""
    return subprocess.Popen(["wine", "start", "/wait", "/unix", exe, *arguments],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def ended(process, status, what):
    out, _ = process.communicate(timeout=30)
    check(process.returncode == status,
          f"{what}: exit status {process.returncode}, expected {status}")
    check(out == b"", f"{what}: written besides the box: {out!r}")


def stop(process):
    if process.poll() is None:
        process.kill()
        process.wait()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def tools_beside(args, root, *exes):
    """Copies of `exes` side by side in a folder of their own, as they are unpacked on
    Windows; the copies' paths, in order."""
    folder = os.path.join(root, "программы")
    os.makedirs(folder, exist_ok=True)
    return [shutil.copy2(exe, folder) for exe in exes]


def description(args, root, name="физика.txt", change=None):
    """The sample's description at `name` in `root` (with `change` made to its text)."""
    with open(os.path.join(args.examples, "sample", "описание.txt"), encoding="utf-8-sig") as f:
        text = f.read()
    if change:
        text = text.replace(*change)
    path = os.path.join(root, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def make_in_console(args, path):
    """The test of the description at `path`, made from a console, beside it."""
    result = subprocess.run(["wine", args.maker, path], capture_output=True, timeout=60,
                            stdin=subprocess.DEVNULL)
    check(result.returncode == 0, f"{path}: not made ({result.returncode}): {result.stdout!r}")
    return os.path.splitext(path)[0]


def close_pupils_window(args):
    """The pupils' program's window (titled Form1): checked that it shows the test's first task,
    then closed."""
    try:
        shown, deadline = None, time.time() + 60
        while shown is None and time.time() < deadline:
            try:
                result = subprocess.run(["wine", args.probe, "Form1", "5"], capture_output=True,
                                        timeout=20)
            except subprocess.TimeoutExpired:
                continue  # Wine's desktop coming back after other programs: asked again
            shown = result.stdout.decode("utf-8") if result.returncode == 0 else None
        check(shown and FIRST_TASK in shown, f"the pupils' window shows:\n{shown}")
    finally:
        ids = subprocess.run(["xdotool", "search", "--name", "^Form1$"], capture_output=True,
                             text=True, timeout=30).stdout.split()
        for wid in ids:
            subprocess.run(["xdotool", "windowfocus", "--sync", wid], timeout=30)
            subprocess.run(["xdotool", "key", "alt+F4"], timeout=30)


@CASES.case
def made_then_opened(args, root):
    """A description dropped where no test is: the test is made, and «Открыть тест» (reached
    by Shift+Tab from «Закрыть», the default) starts the pupils' program beside the maker in the
    test's folder."""
    maker, _ = tools_beside(args, root, args.maker, args.app)
    path = description(args, root)
    process = dropped(maker, path)
    try:
        box = next_box(args, "matchtest-make", process)
        check("Тест собран" in box.text, f"not made: {box}")
        check(box.buttons == ["Открыть тест", "Закрыть"], f"the buttons: {box}")
        check(box.focused == "Закрыть", f"the default: {box}")
        press("matchtest-make", "shift+Tab", "Return")
        opened = next_box(args, "matchtest-make", process, box.text)
        check("Тест открыт так, как его увидит ученик" in opened.text, f"not opened: {opened}")
        check(opened.buttons == ["OK"], f"the buttons after: {opened}")
        close_pupils_window(args)
        press("matchtest-make", "Return")
        ended(process, 0, path)
    finally:
        stop(process)
    folder = os.path.splitext(path)[0]
    for name in FILES:
        check(read(os.path.join(folder, name)) == read(os.path.join(args.examples, "sample", name)),
              f"{name}: not the sample's")


@CASES.case
def a_test_present_is_replaced_or_left(args, root):
    """A changed description dropped again where its test is: «Заменить» (the default, by
    Enter) makes it anew, the description untouched; «Отмена» by Esc, or by Tab and Enter,
    leaves the old test as it was."""
    table = [("Заменить by Enter", ["Return"], True, 0),
             ("Отмена by Esc", ["Escape"], False, 2),
             ("Отмена by Tab and Enter", ["Tab", "Return"], False, 2)]
    for number, (name, keys, replaced, status) in enumerate(table):
        place = os.path.join(root, str(number))
        os.mkdir(place)
        path = description(args, place)
        folder = make_in_console(args, path)
        old = read(os.path.join(folder, FILES[0]))
        description(args, place, change=(FIRST_TASK, "Определите вид глагола (новый текст)."))
        written = read(path)
        process = dropped(args.maker, path)
        try:
            box = next_box(args, "matchtest-make", process)
            check("уже есть файлы теста" in box.text and "Заменить" in box.text,
                  f"{name}: {box}")
            check(box.buttons == ["Заменить", "Отмена"], f"{name}: the buttons: {box}")
            check(box.focused == "Заменить", f"{name}: the default: {box}")
            press("matchtest-make", *keys)
            if replaced:
                after = next_box(args, "matchtest-make", process, box.text)
                check("Тест собран" in after.text, f"{name}: not made: {after}")
                check(after.buttons == ["Открыть тест", "Закрыть"], f"{name}: after: {after}")
                press("matchtest-make", "Escape")
            ended(process, status, name)
        finally:
            stop(process)
        now = read(os.path.join(folder, FILES[0]))
        check(("(новый текст)".encode("cp1251") in now) == replaced and
              (now == old) != replaced, f"{name}: replaced {now != old}, expected {replaced}")
        check(read(path) == written, f"{name}: the description was changed")


@CASES.case
def a_test_folder_dropped_on_the_maker(args, root):
    """A test's folder dropped on the maker: «Открыть тест» offered; with no matchtest.exe
    beside the maker, pressing it says where it is expected, and nothing starts."""
    folder = shutil.copytree(os.path.join(args.examples, "sample"), os.path.join(root, "тест"))
    (maker,) = tools_beside(args, root, args.maker)
    process = dropped(maker, folder)
    try:
        box = next_box(args, "matchtest-make", process)
        check("это папка, а не описание теста" in box.text, f"{box}")
        check(box.buttons == ["Открыть тест", "Закрыть"], f"the buttons: {box}")
        check(box.focused == "Закрыть", f"the default: {box}")
        press("matchtest-make", "shift+Tab", "Return")
        after = next_box(args, "matchtest-make", process, box.text)
        check("программа matchtest не найдена" in after.text and
              "рядом с matchtest-make.exe" in after.text, f"{after}")
        press("matchtest-make", "Return")
        ended(process, 2, folder)
    finally:
        stop(process)


@CASES.case
def the_checker_fixes_the_encoding(args, root):
    """A folder whose questions are saved in UTF-8, dropped on the checker: «Исправить
    кодировку» saves them in Windows-1251, the old file kept, and the check after it finds the
    test ready; «Закрыть», the default, by Enter or Esc, leaves the file as it was."""
    sample = os.path.join(args.examples, "sample")
    for name, keys, fixed in [("fixed", ["shift+Tab", "Return"], True),
                              ("left by Esc", ["Escape"], False),
                              ("left by Enter", ["Return"], False)]:
        folder = shutil.copytree(sample, os.path.join(root, name))
        utf8 = read(os.path.join(sample, FILES[0])).decode("cp1251").encode("utf-8")
        with open(os.path.join(folder, FILES[0]), "wb") as f:
            f.write(utf8)
        process = dropped(args.checker, folder)
        try:
            box = next_box(args, "matchtest-check", process)
            check(box.buttons == ["Исправить кодировку", "Закрыть"], f"{name}: the buttons: {box}")
            check(box.focused == "Закрыть", f"{name}: the default: {box}")
            check("«Исправить кодировку»" in box.text, f"{name}: the advice: {box}")
            press("matchtest-check", *keys)
            if fixed:
                after = next_box(args, "matchtest-check", process, box.text)
                for wanted in ("Исправление файлов", "перекодирован из UTF-8",
                               "Итог: тест готов"):
                    check(wanted in after.text, f"{name}: {wanted!r} not in {after}")
                check(after.buttons == ["OK"], f"{name}: the buttons after: {after}")
                press("matchtest-check", "Return")
            ended(process, 0 if fixed else 1, name)
        finally:
            stop(process)
        now = read(os.path.join(folder, FILES[0]))
        check(now == (read(os.path.join(sample, FILES[0])) if fixed else utf8),
              f"{name}: fixed {now != utf8}, expected {fixed}")
        check(os.path.exists(os.path.join(folder, FILES[0] + ".bak")) == fixed,
              f"{name}: the old file kept: {os.listdir(folder)}")


@CASES.case
def the_checker_fixes_from_the_reading_chosen(args, root):
    """Task texts in capitals in CP866 with «Ё», which Mac Cyrillic reads alike but for that
    letter: a button for each reading, and the one for CP866, reached by Shift+Tab from
    «Закрыть», the default, converts the file from it."""
    sample = os.path.join(args.examples, "sample")
    folder = shutil.copytree(sample, os.path.join(root, "тест"))
    text = read(os.path.join(sample, FILES[0])).decode("cp1251")
    for quote in "«»„“":
        text = text.replace(quote, '"')
    text = text.upper()
    with open(os.path.join(folder, FILES[0]), "wb") as f:
        f.write(text.encode("cp866"))
    cp866, mac = "Исправить: читать как CP866 (DOS)", "Исправить: читать как Mac Cyrillic"
    process = dropped(args.checker, folder)
    try:
        box = next_box(args, "matchtest-check", process)
        check(sorted(box.buttons[:2]) == sorted([cp866, mac]) and box.buttons[2:] == ["Закрыть"],
              f"the buttons: {box}")
        check(box.focused == "Закрыть", f"the default: {box}")
        back = 1 if box.buttons[1] == cp866 else 2
        press("matchtest-check", *["shift+Tab"] * back, "Return")
        after = next_box(args, "matchtest-check", process, box.text)
        check("перекодирован из CP866 (DOS) (как выбрано)" in after.text, f"{after}")
        press("matchtest-check", "Return")
        ended(process, 0, folder)
    finally:
        stop(process)
    check(read(os.path.join(folder, FILES[0])) == text.encode("cp1251"),
          f"not converted from CP866: {read(os.path.join(folder, FILES[0]))[:80]!r}")


def run(case, args):
    if not os.environ.get("DISPLAY") or not os.environ.get("WINEPREFIX"):
        raise cases.Skip("needs DISPLAY and WINEPREFIX (tools/test-windows.sh)")
    if shutil.which("xdotool") is None:
        raise cases.Skip("needs xdotool")
    with tempfile.TemporaryDirectory() as root:
        case.function(args, root)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description="The choices of the tools' windows under Wine.")
    for option in ("--maker", "--checker", "--app", "--probe", "--examples"):
        parser.add_argument(option, required=True)
    sys.exit(CASES.main(run, parser))
