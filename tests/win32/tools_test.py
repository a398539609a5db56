"""The teachers' tools' .exe under Wine, started the three ways a teacher starts them: through a
pipe (the report in the console's code page), from a console (the report as the console shows
it), and as Explorer starts them, with a console of their own (the report in a window, read
back with window_probe.exe).

    tools_test.py --checker matchtest-check.exe [--maker matchtest-make.exe]
                  --probe window_probe.exe --examples DIR CASE
    tools_test.py --list

Needs DISPLAY (an X server without a window manager) and the Wine environment that
tools/test-windows.sh makes; exits 77 (skipped) without them.
"""

import argparse
import contextlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import cases  # noqa: E402
import explorer_words  # noqa: E402
from cases import check  # noqa: E402

CASES = cases.Cases()
TITLE = "matchtest-check"  # the box's caption, from the executable's name

# Code pages whose bytes Python decodes and which hold the Russian letters; in any other the
# tools write UTF-8.
CYRILLIC_CODE_PAGES = {866: "cp866", 1251: "cp1251", 20866: "koi8_r", 28595: "iso8859_5",
                       855: "cp855", 10007: "mac_cyrillic", 21866: "koi8_u"}


def console_encoding():
    """The encoding of the console's code page: Wine's OEM code page, as its registry holds
    it (no console is open to ask)."""
    result = subprocess.run(["wine", "reg", "query",
                             r"HKLM\System\CurrentControlSet\Control\Nls\CodePage", "/v",
                             "OEMCP"], capture_output=True, timeout=60)
    found = re.search(rb"OEMCP\s+REG_SZ\s+(\d+)", result.stdout)
    check(found, f"no OEM code page in Wine's registry: {result.stdout!r}")
    return CYRILLIC_CODE_PAGES.get(int(found.group(1)), "utf-8")


@contextlib.contextmanager
def held_open(wine, probe, path):
    """Within the block, `path` is held open by a program under Wine as an editor holds a file
    (window_probe.exe --hold): others may read and write it, but not rename or remove it."""
    holder = subprocess.Popen([wine, probe, "--hold", path], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE)
    try:
        check(holder.stdout.readline().strip() == b"held", f"{path} was not held open")
        yield
    finally:
        holder.stdin.close()
        holder.wait(30)


def folder(args, root, name):
    """A copy of an example folder, in the Windows path the tool is given."""
    path = os.path.join(root, name)
    shutil.copytree(os.path.join(args.examples, name), path)
    return path


@CASES.case
def pipe(args, root):
    """Through a pipe: the report in the console's code page, each outcome's exit status."""
    encoding = console_encoding()
    sample, template = folder(args, root, "sample"), folder(args, root, "template")
    # (Texts that every such code page holds: not all of them have «», "–" or "␛".)
    table = [
        (["--no-key", sample], 0, "stdout", ["Итог: тест готов, ошибок нет."]),
        (["--no-key", template], 1, "stdout",
         ["Вопросы.txt, строки 1", "пустые строки", "найдено ошибок: 3."]),
        ([os.path.join(root, "nowhere")], 2, "stdout", ["не найдена"]),
        (["/?"], 0, "stdout", ["Использование: matchtest-check", "--no-key"]),
        (["--bogus\x1b[2J"], 3, "stderr", ["неизвестный параметр", "--bogus", "[2J"]),
    ]
    result_check = cases.Check()
    for arguments, status, stream, texts in table:
        result = subprocess.run(["wine", args.checker, *arguments], capture_output=True,
                                timeout=60)
        got = getattr(result, stream)
        text = got.decode(encoding, errors="replace")
        result_check.equal(f"{arguments}: exit status", result.returncode, status)
        for wanted in texts:
            result_check.true(f"{arguments}: {wanted!r} not in {stream}:\n{text}", wanted in text)
        result_check.true(f"{arguments}: an escape character written raw", b"\x1b" not in got)
        if encoding != "utf-8":
            result_check.true(f"{arguments}: UTF-8 through the pipe, not {encoding}",
                              "Итог".encode("utf-8") not in got)
    result_check.done()


@CASES.case
def console(args, root):
    """From a console (Wine's, in a terminal): the report as the terminal reads it."""
    if shutil.which("script") is None:
        raise cases.Skip("needs script(1) for a terminal")
    sample = folder(args, root, "sample")
    command = " ".join(["wine", args.checker, "--no-key", sample])
    result = subprocess.run(["script", "-qec", command, "/dev/null"], capture_output=True,
                            timeout=60, stdin=subprocess.DEVNULL)
    text = result.stdout.decode("utf-8", errors="replace")
    check(result.returncode == 0, f"exit status {result.returncode}:\n{text}")
    for wanted in ("Вопросы.txt   15 строк из 15", "Итог: тест готов, ошибок нет."):
        check(wanted in text, f"{wanted!r} not on the terminal:\n{text}")


@CASES.case
def no_display(args, root):
    """Without a display to make windows on, the texts are measured as with one: the same
    report, the same exit status."""
    broken = folder(args, root, "sample")
    with open(os.path.join(broken, "варианты.txt"), "rb") as f:
        lines = f.read().split(b"\r\n")
    lines[0] = "очень длинный вариант ответа для поля выбора".encode("cp1251")
    with open(os.path.join(broken, "варианты.txt"), "wb") as f:
        f.write(b"\r\n".join(lines))
    sample = shutil.copytree(os.path.join(args.examples, "sample"), os.path.join(root, "clean"))
    for path, status in [(sample, 0), (broken, 1)]:
        runs = []
        for display in (os.environ["DISPLAY"], None):
            env = dict(os.environ)
            env.pop("DISPLAY")
            if display is not None:
                env["DISPLAY"] = display
            result = subprocess.run(["wine", args.checker, path], capture_output=True,
                                    timeout=60, env=env)
            runs.append((result.returncode, result.stdout))
        check(runs[0] == runs[1], f"{path}: with a display {runs[0]!r},\nwithout {runs[1]!r}")
        check(runs[0][0] == status, f"{path}: exit status {runs[0][0]}")


def probe(args, seconds, title=TITLE):
    """The box titled `title`: the text of its field, or None while there is none."""
    try:
        result = subprocess.run(["wine", args.probe, title, str(seconds)], capture_output=True,
                                timeout=seconds + 10)
    except subprocess.TimeoutExpired:
        return None  # Wine's desktop coming back after other programs: asked again
    if result.returncode != 0:
        return None
    for line in result.stdout.decode("utf-8").splitlines()[1:]:
        cls, rest = line.split(" ", 1)
        if cls.lower() == "edit":
            return rest.split(" ", 6)[6].replace("\\n", "\n")
    return ""


def press_enter(title=TITLE, key="Return"):
    """Presses `key` (Return unless told) in the box titled `title`."""
    ids = subprocess.run(["xdotool", "search", "--sync", "--name", f"^{title}$"],
                         capture_output=True, text=True, timeout=30).stdout.split()
    check(ids, f'no X window "{title}"')
    subprocess.run(["xdotool", "windowfocus", "--sync", ids[-1]], timeout=30)
    subprocess.run(["xdotool", "key", key], check=True, timeout=30)


@CASES.case
def window(args, root):
    """As Explorer starts it, with a console of its own: the report in a box until OK, for a
    folder dropped on the .exe and for a double click in a test's folder."""
    if shutil.which("xdotool") is None:
        raise cases.Skip("needs xdotool")
    template, sample = folder(args, root, "template"), folder(args, root, "sample")
    # A double click runs the .exe in its own folder: a copy of it in the sample's.
    beside = shutil.copy(args.checker, sample)
    os.mkdir(os.path.join(root, "unpacked"))
    alone = shutil.copy(args.checker, os.path.join(root, "unpacked"))
    table = [
        ("dropped folder", args.checker, [template], 1,
         ["Вопросы.txt, строки 1–15: пустые строки", "найдено ошибок: 3."]),
        ("double click", beside, [], 0,
         ["Вопросы.txt   15 строк из 15", "Ключ ответов", "Итог: тест готов, ошибок нет."]),
        ("double click where there is no test", alone, [], 2,
         ["теста нет. Чтобы проверить тест, перетащите его папку", "matchtest-check.exe"]),
    ]
    for name, exe, arguments, status, texts in table:
        # "start /unix" gives the program a console of its own, shown, and runs it in its
        # own folder, as Explorer does.
        process = subprocess.Popen(["wine", "start", "/wait", "/unix", exe, *arguments],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            text = None
            deadline = time.time() + 60
            while text is None and time.time() < deadline and process.poll() is None:
                text = probe(args, 5)
            check(text is not None, f"{name}: no box appeared")
            for wanted in texts:
                check(wanted in text, f"{name}: {wanted!r} not in the box:\n{text}")
            press_enter()
            out, err = process.communicate(timeout=30)
            check(process.returncode == status,
                  f"{name}: exit status {process.returncode}, expected {status}")
            check(out == b"", f"{name}: written besides the box: {out!r}")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()


@CASES.case
def measures_and_advice(args, root):
    """Megabytes in a word or an option are measured fast and found too wide; a folder under a
    data file's name is told of; no advice names a command of a Unix shell."""
    encoding = console_encoding()
    huge = folder(args, root, "sample")
    for name, n, text in (("Вопросы.txt", 2, b"\xe6" * (4 << 20)),
                          ("варианты.txt", 1, b"aaaaaaa " * ((6 << 20) // 8))):
        path = os.path.join(huge, name)
        with open(path, "rb") as f:
            lines = f.read().split(b"\r\n")
        lines[n - 1] = text
        with open(path, "wb") as f:
            f.write(b"\r\n".join(lines))
    other = os.path.join(root, "other")
    shutil.copytree(os.path.join(args.examples, "sample"), other)
    os.remove(os.path.join(other, "таблица.txt"))
    os.mkdir(os.path.join(other, "таблица.txt"))
    result_check = cases.Check()
    for arguments, status, texts in [
            (["--no-key", huge], 1, ["Вопросы.txt, строка 2 (задание 2): текст задания не "
                                     "помещается", "варианты.txt, строка 1 (задание 1, вариант "
                                     "1): вариант шире поля выбора: ему нужно больше"]),
            (["--no-key", other], 2, ["не файл, а папка"])]:
        started = time.monotonic()
        result = subprocess.run(["wine", args.checker, *arguments], capture_output=True,
                                timeout=120)
        text = result.stdout.decode(encoding, errors="replace")
        result_check.equal(f"{arguments[-1]}: exit status", result.returncode, status)
        for wanted in texts:
            result_check.true(f"{wanted!r} not in the report:\n{text}", wanted in text)
        for unix in ("chmod ", "iconv ", "sed ", "mv "):
            result_check.true(f"{unix!r} in the report:\n{text}", unix not in text)
        print(f"{arguments[-1]}: {time.monotonic() - started:.2f} s")
    result_check.done()


def windows_path(path):
    """`path` as Explorer gives it to a program dropped on: "Z:\\tmp\\…"."""
    return subprocess.run(["winepath", "-w", path], capture_output=True, text=True, check=True,
                          timeout=60).stdout.strip()


def in_window(args, exe, title, arguments):
    """Runs `exe` as Explorer does, with `arguments` dropped on it (paths) or given by a
    shortcut (options too): the text of its box and its exit status."""
    process = subprocess.Popen(["wine", "start", "/wait", "/unix", exe,
                                *[windows_path(a) if a.startswith("/") else a
                                  for a in arguments]],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        text = None
        deadline = time.time() + 60
        while text is None and time.time() < deadline and process.poll() is None:
            text = probe(args, 5, title)
        check(text is not None, f"{arguments}: no box appeared")
        # Escape is the button that changes nothing: a box that offers to replace the test or
        # open it is left without doing so.
        press_enter(title, "Escape")
        process.communicate(timeout=30)
        return text, process.returncode
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def rewrite(path, change):
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(change(data))


def recoded(encoding, bom=b""):
    """A change of a data file: its Windows-1251 text saved in `encoding` instead."""
    return lambda data: bom + data.decode("cp1251").encode(encoding)


def broken_folder(args, root, name, change):
    """A copy of the sample, changed by `change(folder)`; the folder's path."""
    path = folder(args, root, "sample")
    path = shutil.move(path, os.path.join(root, name))
    change(path)
    return path


def explorer_table(args, root, exe, title, table):
    """Each case of `table`, (name, arguments made in root, status, texts): dropped on `exe` as
    Explorer starts it, the box shows the texts, no option, path with «/» or command
    (explorer_words), and the verdict («Итог») before any key or list of places."""
    result_check = cases.Check()
    for name, make, status, texts in table:
        os.mkdir(os.path.join(root, name))
        text, code = in_window(args, exe, title, make(os.path.join(root, name)))
        result_check.equal(f"{name}: exit status", code, status)
        for wanted in texts:
            result_check.true(f"{name}: {wanted!r} not in the box:\n{text}", wanted in text)
        faults = explorer_words.faults(text)
        result_check.true(f"{name}: what a window must not show:\n" + "\n".join(faults) +
                          f"\n---\n{text}", not faults)
        verdict = text.find("Итог")
        for after in ("Ключ ответов", "Задания по местам теста"):
            if after in text:
                result_check.true(f"{name}: «{after}» before the verdict:\n{text}",
                                  0 <= verdict < text.find(after))
    result_check.done()


def sample_with(args, change, name="тест"):
    """Arguments: the sample's copy changed by `change(folder)`."""
    return lambda root: [broken_folder(args, root, name, change)]


def file_change(name, change):
    return lambda path: rewrite(os.path.join(path, name), change)


def swap(path):
    a, b = os.path.join(path, "Вопросы.txt"), os.path.join(path, "варианты.txt")
    os.rename(a, a + ".tmp")
    os.rename(b, a)
    os.rename(a + ".tmp", b)


def folder_for_file(path):
    os.remove(os.path.join(path, "таблица.txt"))
    os.mkdir(os.path.join(path, "таблица.txt"))


def in_subfolder(path):
    os.mkdir(os.path.join(path, "внутри"))
    for name in ("Вопросы.txt", "таблица.txt", "варианты.txt"):
        os.rename(os.path.join(path, name), os.path.join(path, "внутри", name))


def unreadable(path):
    os.chmod(os.path.join(path, "таблица.txt"), 0)


def with_description(args, change, description_first=False):
    """Arguments: a changed copy of the sample and its description, dropped together (Explorer
    gives them in either order)."""
    def make(root):
        path = broken_folder(args, root, "тест", change)
        both = [path, os.path.join(path, "описание.txt")]
        return both[::-1] if description_first else both
    return make


@CASES.case
def explorer_checker(args, root):
    """Faulty test folders dropped on matchtest-check.exe: each box says what to do in
    Explorer's and Notepad's words, with the verdict before the key."""
    if shutil.which("xdotool") is None:
        raise cases.Skip("needs xdotool")
    def three(root):
        return [folder(args, root, "sample"), folder(args, root, "template"),
                os.path.join(args.examples, "sample", "описание.txt")]
    table = [
        ("utf-8", sample_with(args, file_change("Вопросы.txt", recoded("utf-8"))), 1,
         ["Блокноте", "проверка может сама перекодировать"]),
        ("utf-8 with a byte order mark",
         sample_with(args, file_change("Вопросы.txt", recoded("utf-8", b"\xef\xbb\xbf"))), 1,
         ["Блокноте"]),
        ("utf-16", sample_with(args, file_change("таблица.txt", recoded("utf-16"))), 1, []),
        ("cp866", sample_with(args, file_change("варианты.txt", recoded("cp866"))), 1,
         ["проверка может сама перекодировать"]),
        ("a sign Windows-1251 lacks",
         sample_with(args, file_change("Вопросы.txt", lambda d: recoded("utf-8")(d)
                                       .replace("глагола".encode(), "глагола −".encode(), 1))),
         1, ["проверка не перекодирует файл"]),
        ("lines ended by a CR alone",
         sample_with(args, file_change("таблица.txt", lambda d: d.replace(b"\r\n", b"\r"))), 1,
         ["CR LF"]),
        ("swapped files", sample_with(args, swap), 1, ["Итог"]),
        ("a folder in place of a file", sample_with(args, folder_for_file), 2,
         ["не файл, а папка"]),
        ("the files in a folder inside", sample_with(args, in_subfolder), 2,
         ["перетащите её на значок matchtest-check.exe"]),
        ("a test that differs from its description",
         with_description(args, file_change("варианты.txt",
                                            lambda d: d.replace(b"\r\n", b" x\r\n", 1))), 1,
         ["перетащите файл описания на значок matchtest-make.exe"]),
        ("the description dropped first, then the folder",
         with_description(args, file_change("варианты.txt",
                                            lambda d: d.replace(b"\r\n", b" x\r\n", 1)), True),
         1, ["перетащите файл описания на значок matchtest-make.exe"]),
        ("three dropped at once", three, 3, ["перетащено слишком много", "Как проверить тест"]),
        ("an option a shortcut gives", lambda root: ["--bogus", folder(args, root, "sample")],
         3, ["в его свойствах из поля «Объект»", "Как проверить тест"]),
        ("a shortcut that fixes the files",
         lambda root: ["--fix", broken_folder(args, root, "тест", file_change(
             "Вопросы.txt", recoded("utf-8")))], 0,
         ["Исправление файлов", "перекодирован из UTF-8", "Итог: тест готов"]),
        ("a shortcut that names an unknown code page",
         lambda root: ["--fix=CP1252", folder(args, root, "sample")], 3,
         ["неизвестная кодировка «CP1252»", "Как проверить тест"]),
        ("a description alone", lambda root: [os.path.join(folder(args, root, "sample"),
                                                           "описание.txt")], 2,
         ["перетащите на значок matchtest-check.exe папку"]),
    ]
    if os.geteuid() != 0:  # root reads any file
        table.append(("a file it may not read", sample_with(args, unreadable), 2,
                      ["«Безопасность»"]))
    explorer_table(args, root, args.checker, "matchtest-check", table)


@CASES.case
def explorer_maker(args, root):
    """Descriptions, folders and too many files dropped on matchtest-make.exe: each box says
    what to do in Explorer's words, with the verdict before the list of places."""
    if not args.maker:
        raise cases.Skip("no matchtest-make.exe")
    if shutil.which("xdotool") is None:
        raise cases.Skip("needs xdotool")
    description = os.path.join(args.examples, "sample", "описание.txt")

    def copy(name, change=lambda d: d):
        def make(root):
            path = os.path.join(root, name)
            with open(description, "rb") as f:
                data = f.read()
            with open(path, "wb") as f:
                f.write(change(data))
            return [path]
        return make

    def twice(root):
        """Made, then made again from a changed description: the test is there already."""
        path = copy("тест.txt")(root)
        in_window(args, args.maker, "matchtest-make", path)
        rewrite(path[0], lambda d: d.replace("вид глагола.".encode(), "вид глаголов.".encode()))
        return path

    def three(root):
        return copy("а.txt")(root) + copy("б.txt")(root) + copy("в.txt")(root)

    table = [
        ("a description", copy("тест.txt"), 0, ["Итог: тест готов", "Задания по местам теста"]),
        ("made twice", twice, 2, ["нажмите «Заменить»"]),
        ("a task too few", copy("тест.txt", lambda d: d[:d.rindex("Задание:".encode())]), 1,
         ["тест не собран", "matchtest-make.exe"]),
        ("in CP866", copy("тест.txt", lambda d: d.decode("utf-8", "replace").encode(
            "cp866", "replace")), 1, ["тест не собран"]),
        ("no extension", copy("тест"), 3, ["переименуйте файл описания", "Как собрать тест"]),
        ("a folder with a test", lambda root: [folder(args, root, "sample")], 2,
         ["перетащите эту папку на matchtest-check.exe"]),
        ("three dropped at once", three, 3, ["перетащено слишком много", "Как собрать тест"]),
        ("a shortcut describing a test in UTF-8",
         lambda root: ["--describe", broken_folder(args, root, "тест", file_change(
             "Вопросы.txt", recoded("utf-8")))], 1,
         ["перетащите папку теста на значок matchtest-check.exe"]),
        ("a shortcut describing with a needless option",
         lambda root: ["--describe", "--force", folder(args, root, "sample")], 3,
         ["поле «Объект»", "Как собрать тест"]),
    ]
    explorer_table(args, root, args.maker, "matchtest-make", table)


def run(case, args):
    if not os.environ.get("DISPLAY") or not os.environ.get("WINEPREFIX"):
        raise cases.Skip("needs DISPLAY and WINEPREFIX (tools/test-windows.sh)")
    with tempfile.TemporaryDirectory() as root:
        case.function(args, root)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description="The teachers' tools under Wine.")
    parser.add_argument("--checker", required=True)
    parser.add_argument("--maker")
    parser.add_argument("--probe", required=True)
    parser.add_argument("--examples", required=True)
    sys.exit(CASES.main(run, parser))
