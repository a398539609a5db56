"""The test maker from its command line, one case a process.

Each case writes descriptions into a temporary folder (most of them the shipped sample's,
changed the way a teacher would get it wrong), runs matchtest-make and looks at its exit
status, the lines of its report a teacher acts on, and the files it wrote or left alone.

    maker_test.py --list
    maker_test.py --maker PATH --checker PATH --examples DIR [--version VERSION]
                  [--wine WINE --probe window_probe.exe] CASE

With --wine, the two programs are .exe files run under that Wine (in the environment of
tools/wine.sh): their reports come through the pipe in the console's code page, the
description --describe prints as it is; and one case more drops a description on the .exe as
Explorer does and reads the result in its window.
"""

import argparse
import contextlib
import glob
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import types

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import cases  # noqa: E402
import tables  # noqa: E402

CASES = cases.Cases()
ARGS = None  # the command line's options, for the cases

FILES = ("Вопросы.txt", "таблица.txt", "варианты.txt")
DESCRIPTION = "описание.txt"


def wine_tools():
    """The Wine cases of the teachers' tools (tests/win32/tools_test.py): the console's code
    page, the box a tool shows, and a file held open."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                                    "win32"))
    import tools_test
    tools_test.TITLE = "matchtest-make"
    return tools_test


def shown(text, encoding):
    """`text` as a report in `encoding` shows it: a character it lacks as its nearest."""
    nearest = {"«": '"', "»": '"', "„": '"', "“": '"', "”": '"', "‘": "'", "’": "'", "—": "-",
               "–": "-", "−": "-", "…": "...", "→": "->", "×": "x", "№": "N", "\xa0": " "}
    out = ""
    for c in text:
        try:
            c.encode(encoding)
            out += c
        except UnicodeEncodeError:
            out += nearest.get(c, "?")
    return out


ENCODING = None  # of the reports: UTF-8, or under Wine the console's code page


def invocation(args, program=None, wrapper=(), env=None):
    """The command line and the environment that run `program` (the maker) with `args`."""
    extra, env = env or {}, dict(os.environ)
    if not ARGS.wine:  # the texts are measured with no display at all
        for name in ("DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"):
            env.pop(name, None)
    env.update(extra)
    wine = [ARGS.wine] if ARGS.wine else []
    return list(wrapper) + wine + [program or ARGS.maker] + [str(a) for a in args], env


class Run:
    def __init__(self, args, cwd=None, limit=None, program=None, wrapper=(), env=None):
        command, env = invocation(args, program, wrapper, env)

        def limited():
            # Writes past `limit` bytes fail (EFBIG) instead of ending the program.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        result = subprocess.run(command, cwd=cwd, env=env, capture_output=True, timeout=60,
                                preexec_fn=limited if limit is not None else None)
        self.code = result.returncode
        self.out = result.stdout.decode(ENCODING, errors="replace")
        self.err = result.stderr.decode(ENCODING, errors="replace")
        self.raw = result.stdout

    def expect(self, code, *texts, absent=()):
        said = self.out + self.err
        problems = []
        if self.code != code:
            problems.append(f"exit status {self.code}, expected {code}")
        problems += [f"missing: {t!r}" for t in texts if shown(t, ENCODING) not in said]
        problems += [f"present: {t!r}" for t in absent if shown(t, ENCODING) in said]
        if problems:
            raise cases.Failure("\n".join(problems) + "\n--- stdout:\n" + self.out
                                + "--- stderr:\n" + self.err)
        return self


def make(*args, **kwargs):
    return Run([str(a) for a in args], **kwargs)


def sample():
    return os.path.join(ARGS.examples, "sample")


def sample_description():
    with open(os.path.join(sample(), DESCRIPTION), encoding="utf-8") as f:
        return f.read()


def write(path, text, encoding="utf-8", newline="\n"):
    """Writes `text` (or bytes as they are) to `path`."""
    with open(path, "wb") as f:
        f.write(text if isinstance(text, bytes) else text.replace("\n", newline).encode(encoding))
    return path


def contents(folder):
    """The folder's files and their bytes."""
    found = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            found[name] = f.read()
    return found


def assert_goes_round(root, folder, *absent):
    """--describe of `folder`, made again: the same files."""
    described = make("--describe", folder).expect(0)
    again = os.path.join(root, "again")
    make(write(os.path.join(root, "again.txt"), described.raw), again).expect(0, absent=absent)
    cases.check(contents(again) == contents(folder), "made again, the test differs")


def assert_sample_files(folder):
    for name in FILES:
        with open(os.path.join(sample(), name), "rb") as shipped, \
                open(os.path.join(folder, name), "rb") as made:
            cases.check(made.read() == shipped.read(), f"{name} is not the sample's, byte for byte")


# ---- the command line


@CASES.case
def help_version_and_wrong_use(root):
    """--help and --version say their piece; a wrong command line is status 3 and the usage."""
    make("--help").expect(0, "Использование: matchtest-make [--force] [--try] ОПИСАНИЕ [ПАПКА]",
                          "--describe", "Код выхода")
    make("--version").expect(0, f"matchtest-make {ARGS.version}")
    for args in (["--bogus"], ["--describe"], ["--describe", "a", "b"], ["a", "b", "c"],
                 ["--force", "--describe", "a"]):
        make(*args).expect(3, "Использование:")
    write(os.path.join(root, "описание"), sample_description())
    make(os.path.join(root, "описание")).expect(3, "нет расширения")


# ---- making


@CASES.case
def sample_description_makes_the_sample_byte_for_byte(root):
    """The shipped description gives the shipped files, and the checker calls them ready."""
    out = os.path.join(root, "out")
    run = make(os.path.join(sample(), DESCRIPTION), out)
    run.expect(0, "Тест собран", "Итог: тест готов", " 1. (строка 4) Определите вид глагола.",
               absent=("переставлены",))
    assert_sample_files(out)
    cases.check(sorted(os.listdir(out)) == sorted(FILES), f"left in the folder: {os.listdir(out)}")
    Run(["--no-key", out], program=ARGS.checker).expect(0, "тест готов, ошибок нет")


@CASES.case
def folder_defaults_to_the_description_name(root):
    """«мой тест.txt» makes «мой тест/» beside it; with no description, описание.txt here."""
    make(write(os.path.join(root, "мой тест.txt"), sample_description())).expect(0)
    assert_sample_files(os.path.join(root, "мой тест"))
    here = os.path.join(root, "here")
    os.mkdir(here)
    make(cwd=here).expect(2, "описание.txt", "не читается")
    write(os.path.join(here, DESCRIPTION), sample_description())
    make(cwd=here).expect(0, "Тест собран")
    assert_sample_files(os.path.join(here, "описание"))


@CASES.case
def answers_of_one_letter_are_made(root):
    """A spelling test whose answers are letters («о», «ё», «ъ», «ь»): the maker writes its files
    in Windows-1251 itself and guesses no code page for them."""
    letters = "оёъьаеиыэюя"
    lines, answers = [], {}
    for line in sample_description().splitlines():
        if line.startswith("Задание:"):
            answers = {}
        elif line.startswith("Лишний вариант:"):
            line = "Лишний вариант: " + answers.setdefault(line, letters[len(answers)])
        elif " = " in line:
            item, answer = line.split(" = ", 1)
            line = item + " = " + answers.setdefault(answer, letters[len(answers)])
        lines.append(line)
    out = os.path.join(root, "буквы")
    make(write(os.path.join(root, "буквы.txt"), "\n".join(lines) + "\n"), out).expect(
        0, "Тест собран", "Итог: тест готов", absent=("кодировк",))
    with open(os.path.join(out, "варианты.txt"), "rb") as f:
        cases.check(f.read().decode("cp1251").split("\r\n")[:2] == ["о", "ё"],
                    "the options are not the letters")


@CASES.case
def description_encodings_and_line_ends(root):
    """UTF-8 with or without its mark, Windows-1251, UTF-16 as Notepad saves «Юникод» (little
    endian) and «Юникод big endian», any line ends: the same test."""
    text = sample_description()
    variants = {"utf8-bom-crlf": ("utf-8-sig", "\r\n"), "utf8-cr": ("utf-8", "\r"),
                "cp1251-crlf": ("cp1251", "\r\n"), "cp1251-lf": ("cp1251", "\n"),
                "utf16le-crlf": ("utf-16-le", "\r\n"), "utf16be-crlf": ("utf-16-be", "\r\n")}
    for name, (encoding, newline) in variants.items():
        marked = "\ufeff" + text if encoding.startswith("utf-16") else text
        path = write(os.path.join(root, name + ".txt"), marked, encoding, newline)
        make(path).expect(0, "Тест собран")
        assert_sample_files(os.path.join(root, name))


@CASES.case
def a_teachers_own_order_is_fitted(root):
    """Tasks in another order, items shuffled, letters written: fitted, reported as moved."""
    out = os.path.join(root, "out")
    make(write(os.path.join(root, "d.txt"), shuffled_description(7)),
         out).expect(0, "Тест собран", "пункты переставлены под ключ")
    Run(["--no-key", out], program=ARGS.checker).expect(0, "тест готов, ошибок нет")
    # Described and made again, the fitted test stands as it is.
    assert_goes_round(root, out, "переставлены")


# The key built into the program: the right option of positions 1 to 5 of tasks 1 to 15,
# and how many options each task has.
KEY = ((1, 1, 2, 2, 1), (2, 1, 2, 1, 2), (1, 2, 2, 1, 1), (1, 3, 3, 1, 3), (1, 2, 2, 1, 2),
       (2, 1, 2, 1, 1), (1, 2, 1, 1, 2), (2, 1, 2, 1, 2), (2, 2, 1, 1, 2), (2, 1, 3, 1, 2),
       (4, 3, 2, 2, 1), (2, 2, 1, 1, 1), (1, 2, 3, 1, 3), (2, 1, 2, 2, 1), (1, 2, 2, 3, 3))
OPTION_COUNTS = (2, 2, 2, 3, 2, 2, 2, 2, 2, 3, 4, 2, 3, 2, 3)


def shuffled_description(seed):
    """The sample's description with its tasks in another order, their items shuffled and
    lettered."""
    blocks = sample_description().split("\n\n")
    head, tasks = blocks[0], blocks[1:]
    rng = random.Random(seed)
    shuffled = []
    for task in tasks:
        lines = task.strip("\n").split("\n")
        items = lines[1:6]
        rng.shuffle(items)
        items = [f"{'АБВГД'[i]}) {item}" for i, item in enumerate(items)]
        shuffled.append("\n".join([lines[0]] + items + lines[6:]))
    rng.shuffle(shuffled)
    return head + "\n\n" + "\n\n".join(shuffled) + "\n"


def data_lines(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read().decode("cp1251").split("\r\n")


@CASES.case
def the_key_sheet_reads_back_against_the_made_files(root):
    """Beside the folder, never in it, and named in the report: for each place the teacher's
    task (its number and line in the description), and for each position the item and the
    answer that stand there in the made files, where the key expects them."""
    text = shuffled_description(7)
    description = write(os.path.join(root, "d.txt"), text)
    out = os.path.join(root, "физика")
    run = make(description, out).expect(0, "Тест собран", "Ключ для учителя записан")
    sheet_path = os.path.join(root, "физика-ключ.txt")
    cases.check(os.path.basename(sheet_path) in run.out, "the report does not name the sheet")
    cases.check(sorted(os.listdir(out)) == sorted(FILES), f"in the folder: {os.listdir(out)}")
    with open(sheet_path, "rb") as f:
        raw = f.read()
    if ARGS.wine:  # for Notepad: a byte order mark and CR LF
        cases.check(raw.startswith(b"\xef\xbb\xbf"), "no byte order mark")
        cases.check(raw.count(b"\n") == raw.count(b"\r\n"), "not CR LF throughout")
        raw = raw[3:].replace(b"\r\n", b"\n")
    else:
        cases.check(b"\r" not in raw and not raw.startswith(b"\xef\xbb\xbf"),
                    "not plain UTF-8 with LF")
    sheet = raw.decode("utf-8").split("\n")
    # The description's tasks, numbered, with their lines.
    tasks = [(n, line) for n, line in enumerate(text.split("\n"), 1)
             if line.startswith("Задание:")]
    questions = data_lines(out, "Вопросы.txt")
    table = data_lines(out, "таблица.txt")
    variants = data_lines(out, "варианты.txt")
    first = 0
    for t in range(1, 16):
        header = next((line for line in sheet if line.startswith(f"Задание {t} (")), None)
        cases.check(header is not None, f"no place {t} in the sheet")
        told, task_text = header.split("): ", 1)
        number = int(told.split("задание ")[1].split(",")[0])
        line = int(told.split("строка ")[1])
        cases.check(tasks[number - 1] == (line, "Задание: " + task_text),
                    f"place {t}: not task {number} at line {line}: {header}")
        cases.check(questions[t - 1] == task_text, f"place {t}: Вопросы.txt has {questions[t - 1]}")
        at = sheet.index(header)
        for p in range(1, 6):
            row = sheet[at + p]
            prefix = f"  {'АБВГД'[p - 1]} (позиция {p}): "
            cases.check(row.startswith(prefix), f"place {t}, position {p}: {row!r}")
            item, rest = row[len(prefix):].split(" → ")
            answer, option = rest.rsplit(" (вариант ", 1)
            cases.check(int(option.rstrip(")")) == KEY[t - 1][p - 1], f"{row}: not the key's")
            cases.check(table[5 * (t - 1) + p - 1] == f"{'АБВГД'[p - 1]}) {item}",
                        f"{row}: таблица.txt has {table[5 * (t - 1) + p - 1]}")
            cases.check(variants[first + KEY[t - 1][p - 1] - 1] == answer,
                        f"{row}: варианты.txt has {variants[first + KEY[t - 1][p - 1] - 1]}")
        first += OPTION_COUNTS[t - 1]
    # Made again with --force, the sheet is replaced, and no temporary file is left beside it.
    make("--force", description, out).expect(0, "Ключ для учителя записан")
    cases.check(sorted(os.listdir(root)) == sorted(["d.txt", "физика", "физика-ключ.txt"]),
                f"beside the folder: {os.listdir(root)}")


@CASES.case
def item_letters_in_any_form_are_dropped(root):
    """Letters and numbers a teacher writes before items, in any form (a Latin look-alike,
    brackets, full stops in order, a no-break space at the separator): the sample's files."""
    forms = ["A) {}", "(Б) {}", "3) {}", "г){}", "(Д) {}"]
    series = ["А. {}", "Б. {}", "В. {}", "Г. {}", "Д. {}"]
    blocks = sample_description().split("\n\n")
    for n, form in ((1, forms), (2, series)):
        lines = blocks[n].split("\n")
        lines[1:6] = [f.format(item) for f, item in zip(form, lines[1:6])]
        blocks[n] = "\n".join(lines)
    blocks[3] = blocks[3].replace(" = ", "\xa0=\xa0", 1).replace("\n", "\xa0\n", 2)
    text = "\n\n".join(blocks)
    for encoding in ("utf-8", "cp1251"):
        out = os.path.join(root, encoding)
        make(write(os.path.join(root, encoding + ".txt"), text, encoding), out).expect(
            0, "Тест собран", absent=("К сведению",))
        assert_sample_files(out)
    # A start that may be the text's own is kept, and the report says so.
    kept = os.path.join(root, "kept")
    make(write(os.path.join(root, "kept.txt"), sample_description().replace(
        "читать = ", "Б. читать = ")), kept).expect(
        0, "Тест собран", "К сведению: kept.txt, строка 5: пункт начинается с «Б.»")


@CASES.case
def answers_that_only_look_alike_are_named(root):
    """An answer with a Latin letter, one with a doubled blank: the task fits no place, and the
    report lists its answers with their items and names the pairs."""
    text = sample_description().replace("строить = несовершенный вид",
                                        "строить = нeсовершенный вид")  # a Latin e
    text = text.replace("прыгнуть = совершенный вид", "прыгнуть = совершенный  вид")
    make(write(os.path.join(root, "f.txt"), text), os.path.join(root, "out")).expect(
        1, "задания не подходят к местам теста",
        "Ответы задания в строке 4: «несовершенный вид» — 2 пункта",
        "«несовершенный вид» и «н[лат. e]совершенный вид» выглядят одинаково, но это разные "
        "ответы (латинская буква вместо русской)",
        "«совершенный вид» и «совершенный[2 пробела]вид» выглядят одинаково")


@CASES.case
def a_description_in_another_code_page_is_named(root):
    """A description saved in KOI8-R or CP866: refused, naming the code page."""
    for encoding, name in (("koi8_r", "KOI8-R"), ("cp866", "CP866")):
        path = write(os.path.join(root, encoding + ".txt"),
                     sample_description().encode(encoding, errors="replace"))
        make(path, os.path.join(root, encoding)).expect(
            1, f"похоже, сохранено в кодировке {name}", "Перекодируйте описание",
            absent=("в описании 0 заданий",))


@CASES.case
def a_description_that_is_no_file_is_refused_at_once(root):
    """A pipe, a device, or under Windows a device name: status 2 at once, nothing read."""
    if ARGS.wine:
        for name in ("AUX.txt", "con", "NUL.txt"):
            make(os.path.join(root, name), os.path.join(root, "out")).expect(
                2, "не читается: в Windows это имя устройства")
        return
    fifo = os.path.join(root, "канал.txt")
    os.mkfifo(fifo)
    make(fifo, os.path.join(root, "out")).expect(2, "не читается: это не файл, а канал")
    make("/dev/zero", os.path.join(root, "out")).expect(2, "это не файл, а устройство")
    cases.check(not os.path.exists(os.path.join(root, "out")), "a folder was made")


FAULTS = {
    # name: (change of the sample's description, what the report must say)
    "kinds_that_do_not_fit": (
        lambda t: t.replace("Лишний вариант: 2-е склонение\n", ""),
        ["f.txt, строка 4: задания не подходят к местам теста",
         "и 1 лишний вариант: в описании 0 заданий, мест в тесте 1",
         "без лишних вариантов: в описании 11 заданий (строки 4, 11, 18, 25,",
         "Добавьте к одному из заданий в строках 4, 11,"]),
    "four_items": (
        lambda t: t.replace("строить = несовершенный вид\n", ""),
        ["f.txt, строка 4: в задании 4 пункта"]),
    "no_separator": (
        lambda t: t.replace("решить = совершенный вид", "решить - совершенный вид"),
        ["f.txt, строка 7: в строке пункта нет « = »"]),
    "a_character_windows_1251_lacks": (
        lambda t: t.replace("ночь = 3-е", "ночь − ночи = 3-е"),
        ["f.txt, строка 27: в строке есть знак «−» (U+2212)"]),
    "options_that_look_the_same": (
        lambda t: t.replace("Лишний вариант: 2-е склонение", "Лишний вариант: 1-е склoнение"),
        ["f.txt, строка 31: вариант «1-е склонение» в строке 26 и вариант «1-е скл[лат. o]нение» "
         "в этой строке ученик увидит одинаковыми"]),
    "a_lone_ampersand": (
        lambda t: t.replace("Задание: Определите часть речи слова.",
                            "Задание: Определите часть речи & слова."),
        ["f.txt, строка 103 (текст задания; в тесте — задание 15): в тексте одиночный знак «&»"]),
    "an_option_wider_than_its_list": (
        lambda t: t.replace("= Германия", "= Федеративная Республика Германия"),
        ["f.txt, строка 92 (ответ; в тесте — задание 13, вариант 3): вариант шире поля выбора"]),
}


def fault_case(change, said):
    def case(root):
        out = os.path.join(root, "out")
        make(write(os.path.join(root, "f.txt"), change(sample_description())), out).expect(
            1, "тест не собран, файлы не записаны", *said)
        cases.check(not os.path.exists(out), "the folder was made all the same")
        # Into a folder that holds a test already, nothing is written either.
        shutil.copytree(sample(), out)
        before = contents(out)
        make("--force", os.path.join(root, "f.txt"), out).expect(1)
        cases.check(contents(out) == before, "the folder's files changed")
    return case


for name, (change, said) in FAULTS.items():
    CASES.add("fault." + name, fault_case(change, said))


@CASES.case
def an_existing_test_is_replaced_only_with_force(root):
    """A folder that holds a data file is left alone without --force; other files don't count."""
    out = os.path.join(root, "out")
    os.mkdir(out)
    write(os.path.join(out, "заметки.txt"), "мои заметки")
    description = write(os.path.join(root, "d.txt"), sample_description())
    make(description, out).expect(0)
    changed = write(os.path.join(root, "d2.txt"), sample_description().replace(
        "Определите вид глагола.", "Определите вид глагола (новый текст)."))
    before = contents(out)
    make(changed, out).expect(2, "уже есть файлы теста «Вопросы.txt», «таблица.txt» и "
                                 "«варианты.txt»", "--force")
    cases.check(contents(out) == before, "the files changed without --force")
    make("--force", changed, out).expect(0, "Тест собран")
    with open(os.path.join(out, "Вопросы.txt"), "rb") as f:
        cases.check(f.read().startswith("Определите вид глагола (новый текст).\r\n"
                                        .encode("cp1251")), "not replaced with --force")
    cases.check(os.path.exists(os.path.join(out, "заметки.txt")), "another file was removed")


@CASES.case
def a_thousand_bad_lines_list_twenty(root):
    """A description with a fault on each of 1,001 lines: the first twenty are listed, the
    rest counted in a line; the summary counts them all."""
    text = sample_description().replace(
        "читать = несовершенный вид\n",
        "читать = несовершенный вид\n" + "".join(f"лишняя строка {i}\n" for i in range(1000)))
    run = make(write(os.path.join(root, "d.txt"), text), os.path.join(root, "out")).expect(
        1, "\n…и ещё 981 ошибка.\n", "найдено ошибок: 1001")
    cases.check(run.out.count("\nОшибка: ") == 20, "not twenty listed:\n" + run.out[:3000])


@CASES.case
def answers_like_headers_are_no_headers(root):
    """Answers «№ 1» and «№ 2» are options: the checks for hand-edited files (headers, blank
    lines between entries, swapped files) are not run on the files the maker writes."""
    text = sample_description().replace("= несовершенный вид", "= № 1").replace(
        "= совершенный вид", "= № 2")
    out = os.path.join(root, "out")
    make(write(os.path.join(root, "d.txt"), text), out).expect(0, "Тест собран",
                                                              absent=("заголов",))


@CASES.case
def without_the_windows_font_the_advice_ends_in_its_command(root):
    """The maker lists its notes as the checker does, commands included: without the face
    the window asks for, the advice to install it ends in the command, not in a colon."""
    if ARGS.wine:
        raise cases.Skip("the font's package is a Linux one")
    # The system's font folders but Liberation's (a <rejectfont> does not hide it from Qt 6.8).
    folders = sorted(folder for folder in glob.glob("/usr/share/fonts/*/*")
                     if os.path.isdir(folder) and "liberation" not in folder.lower())
    conf = write(os.path.join(root, "fonts.conf"),
                 '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>'
                 + "".join(f"<dir>{folder}</dir>" for folder in folders)
                 + f"<cachedir>{os.path.join(root, 'font-cache')}</cachedir></fontconfig>")
    run = make(write(os.path.join(root, "d.txt"), sample_description()),
               os.path.join(root, "out"), env={"FONTCONFIG_FILE": conf}).expect(0, "Тест собран")
    cases.check("fonts-liberation):\n      sudo apt install fonts-liberation\n" in run.out,
                "no command under the advice:\n" + run.out)


def advice_command(run):
    """The command on the line after «Что сделать» in a report."""
    lines = (run.out + run.err).splitlines()
    for n, line in enumerate(lines[:-1]):
        if "Что сделать" in line:
            return lines[n + 1].strip()
    raise cases.Failure("no command after «Что сделать»:\n" + run.out + run.err)


def unpacked_tools(root):
    """Copies of the maker and the checker side by side in a folder of their own, as they are
    unpacked on Windows (in the build tree each has a folder of its own); the maker's copy."""
    folder = os.path.join(root, "программы")
    os.mkdir(folder)
    for tool in (ARGS.maker, ARGS.checker):
        shutil.copy2(tool, folder)
    return os.path.join(folder, os.path.basename(ARGS.maker))


def run_as_typed(command, cwd, tools):
    """Runs a command line as the teacher's shell does, bash or under Wine its cmd, with the
    tools' folder on the PATH."""
    env = dict(os.environ)
    env["PATH"] = os.pathsep.join([tools, env.get("PATH", "")])
    for name in ("DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    if ARGS.wine:
        # As typed at cmd's prompt: a batch file in the console's code page (Wine would quote
        # the quotes of a command handed to cmd /c as an argument).
        typed = os.path.join(cwd, "typed.bat")
        write(typed, "@" + command + "\r\n", encoding=ENCODING)
        shell = [ARGS.wine, "cmd", "/c", "typed.bat"]
    else:
        shell = ["bash", "-c", command]
    result = subprocess.run(shell, cwd=cwd, env=env, capture_output=True, timeout=60)
    cases.check(result.returncode == 0, f"{command}: status {result.returncode}\n"
                + result.stdout.decode(ENCODING, errors="replace")
                + result.stderr.decode(ENCODING, errors="replace"))


@CASES.case
def the_advice_commands_work_as_typed(root):
    """The commands that the reports give, typed as they stand, do what they say, also for
    names that begin with "-" and hold a space and a quote: --force replaces the test, and
    --fix converts a test saved in UTF-8 so that --describe takes it."""
    maker = unpacked_tools(root)
    tools = os.path.dirname(maker)
    name = "-тест 'а'"
    folder = os.path.join(root, name)
    shutil.copytree(sample(), folder)
    write(os.path.join(root, "-д.txt"), sample_description().replace(
        "Определите вид глагола.", "Определите вид глагола (новый текст)."))
    refused = make("--", "-д.txt", name, cwd=root, program=maker).expect(2, "--force")
    run_as_typed(advice_command(refused), root, tools)
    with open(os.path.join(folder, "Вопросы.txt"), "rb") as f:
        cases.check(f.read().startswith("Определите вид глагола (новый текст).".encode("cp1251")),
                    "not replaced by the command as typed")

    for data in FILES:
        path = os.path.join(folder, data)
        with open(path, "rb") as f:
            text = f.read().decode("cp1251")
        write(path, text.encode("utf-8"))
    refused = make("--describe", "--", name, cwd=root, program=maker).expect(1, "--fix")
    run_as_typed(advice_command(refused), root, tools)
    described = make("--describe", "--", name, cwd=root).expect(0)
    cases.check("Определите вид глагола (новый текст).".encode() in described.raw,
                "--describe after --fix: " + described.raw.decode(errors="replace"))


@CASES.case
def a_failed_write_leaves_the_old_files(root):
    """Writing that fails halfway (files limited to 500 bytes) leaves the old test whole."""
    out = os.path.join(root, "out")
    shutil.copytree(sample(), out)
    before = contents(out)
    changed = write(os.path.join(root, "d.txt"), sample_description().replace(
        "Определите вид глагола.", "Определите вид глагола (новый текст)."))
    make("--force", changed, out, limit=500).expect(2, "не удалось записать",
                                                    "Прежние файлы папки не тронуты")
    cases.check(contents(out) == before, "the old files changed, or a temporary file was left")


@CASES.case
def a_file_that_cannot_be_replaced_leaves_the_old_test(root):
    """The second of the three files cannot be replaced (on Windows an editor holds it open,
    on Linux a file is mounted over it): status 2, and the old test whole, with none of its
    files new and nothing left beside them."""
    out = os.path.join(root, "out")
    shutil.copytree(sample(), out)
    before = contents(out)
    changed = write(os.path.join(root, "d.txt"), sample_description().replace(
        "Определите вид глагола.", "Определите вид глагола (новый текст)."))
    held = os.path.join(out, "таблица.txt")
    said = ["не удалось заменить «таблица.txt»", "Прежние файлы папки не тронуты"]
    if ARGS.wine:
        with wine_tools().held_open(ARGS.wine, ARGS.probe, held):
            run = make("--force", changed, out)
        said.append("файл открыт в другой программе (закройте его там и повторите)")
    else:
        # In a mount namespace of the case's own, with a file mounted over the second one.
        other = write(os.path.join(root, "other"), "other")
        mount = ["unshare", "-rm", "sh", "-c", 'mount --bind "$0" "$1" && shift && exec "$@"',
                 other, held]
        if shutil.which("unshare") is None or subprocess.run(
                mount + ["true"], capture_output=True).returncode != 0:
            raise cases.Skip("no mount namespace of its own can be made here")
        run = make("--force", changed, out, wrapper=mount)
    run.expect(2, *said)
    cases.check(contents(out) == before, "the old files changed, or a file was left beside them")


@CASES.case
def a_read_only_folder_is_status_2(root):
    """A folder that can't be written: status 2, the old files as they were."""
    if os.geteuid() == 0:
        raise cases.Skip("root writes into a read-only folder all the same")
    out = os.path.join(root, "out")
    shutil.copytree(sample(), out)
    before = contents(out)
    os.chmod(out, 0o555)
    try:
        make("--force", os.path.join(sample(), DESCRIPTION), out).expect(2, "нет права на запись")
    finally:
        os.chmod(out, 0o755)
    cases.check(contents(out) == before, "the old files changed")


@CASES.case
def a_missing_description_is_status_2(root):
    make(os.path.join(root, "нет.txt")).expect(2, "не читается: такого файла нет")
    os.mkdir(os.path.join(root, "папка.txt"))
    make(os.path.join(root, "папка.txt")).expect(2, "это папка")


# ---- replacing a test: nothing lost, nothing mixed

JOURNAL = ".matchtest-journal"
MENDED = "Прерванная запись теста в папке"
BUSY = "сейчас пишет другой запуск matchtest-make или исправление файлов в matchtest-check"


def marked_description(root, mark):
    """The sample's description with task 1's text marked, written into `root`."""
    return write(os.path.join(root, f"d{mark}.txt"), sample_description().replace(
        "Определите вид глагола.", f"Определите вид глагола ({mark})."))


def folder_contents(folder):
    """contents(), and {} for a folder that is not there."""
    return contents(folder) if os.path.isdir(folder) else {}


def made(root, description):
    """The files the maker makes of `description`, made in a folder of their own."""
    folder = os.path.join(root, "made-" + os.path.basename(description))
    make(description, folder).expect(0)
    return contents(folder)


def sample_test(folder):
    """The sample's three files alone in `folder`."""
    os.makedirs(folder)
    for name in FILES:
        shutil.copy(os.path.join(sample(), name), folder)


def sample_in_utf8(folder, names=("Вопросы.txt", "варианты.txt")):
    """The sample's test in `folder`, the files `names` saved in UTF-8 (for --fix)."""
    sample_test(folder)
    for name in names:
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            text = f.read().decode("cp1251")
        write(path, text.encode("utf-8"))


def replacing(kind, folder, description, env=None):
    """The run that replaces the folder's files: the maker with --force, or --fix."""
    if kind == "fix":
        return Run(["--fix", "--no-key", folder], program=ARGS.checker, env=env)
    return make("--force", description, folder, env=env)


def read_only_test(folder):
    """The sample's test, its files read-only (on Windows, with the read-only attribute)."""
    sample_test(folder)
    for name in FILES:
        os.chmod(os.path.join(folder, name), 0o444)


# The test hook that makes a run keep the old files by copies, as on a file system without
# links (FAT).
NO_LINKS = {"MATCHTEST_NO_HARD_LINKS": "1"}

REPLACING = {
    # name: (what the folder holds before the run, the run, its environment)
    "a_test": (sample_test, "maker", {}),
    "a_read_only_test": (read_only_test, "maker", {}),
    "a_new_folder": (lambda folder: None, "maker", {}),
    "fix": (sample_in_utf8, "fix", {}),
    "a_test_without_links": (sample_test, "maker", NO_LINKS),
    "a_read_only_test_without_links": (read_only_test, "maker", NO_LINKS),
    "fix_without_links": (sample_in_utf8, "fix", NO_LINKS),
}


def stopped_case(setup, kind, env):
    """The run stopped after each of its steps in turn (the test hook kills it there): every
    data name holds its old file or its new one, whole, and the next run of the checker, and of
    the maker, tells of the stopped run when it left its journal and leaves the folder with the
    old test or the new one and nothing else. Under Wine one of the two a step, in turn."""
    def case(root):
        description = marked_description(root, "новый")

        def fresh(name):
            folder = os.path.join(root, name)
            if os.path.exists(folder):
                shutil.rmtree(folder)
            setup(folder)
            return folder

        folder = fresh("whole")
        old = folder_contents(folder)
        replacing(kind, folder, description, env=env).expect(0)
        new = contents(folder)
        menders = [("matchtest-check", lambda f: Run(["--no-key", f], program=ARGS.checker)),
                   ("matchtest-make", (lambda f: make("--force", description, f))
                    if kind == "maker" else (lambda f: make("--describe", f)))]
        result = cases.Check()
        seen = []  # the steps stopped after
        for step in range(1, 100):
            finished = False
            for n, (mender, mend) in enumerate(menders):
                if ARGS.wine and (step + n) % 2:
                    continue
                folder = fresh("test")
                stopped = replacing(kind, folder, description,
                                    env={**env, "MATCHTEST_STOP_AFTER_STEP": str(step)})
                said = [line for line in stopped.err.splitlines()
                        if line.startswith(f"step {step}: ")]
                if not said:  # the run has no step more: it ended as without the hook
                    result.equal("after its last step, the run's status", stopped.code, 0)
                    result.true("after its last step, the folder is not the new test",
                                contents(folder) == new)
                    finished = True
                    break
                seen.append(said[0])
                what = f"stopped after {said[0]}, then {mender}"
                now = folder_contents(folder)
                for name in FILES:
                    result.true(f"{what}: {name} holds neither its old file nor its new one",
                                now.get(name) in (old.get(name), new.get(name)))
                run = mend(folder)
                after = folder_contents(folder)
                # The maker makes its test again; the checker leaves the old or the new.
                wanted = {"the new test": [new]} if mender == "matchtest-make" and \
                    kind == "maker" else {"the old test or the new": [old, new]}
                (named, tests), = wanted.items()
                result.true(f"{what}: the folder is not {named}, it holds {sorted(after)}",
                            after in tests)
                result.equal(f"{what}: told of the stopped run", shown(MENDED, ENCODING) in
                             run.out + run.err, JOURNAL in now)
            if finished:
                break
        else:
            raise cases.Failure("the run never ended")
        result.true("the test hook stopped the run after fewer than 10 steps", step > 10)
        # Without links each old file is copied, and the copies are steps of their own.
        result.equal("stopped after copying an old file", any(
            ": copy the old " in line for line in seen), env == NO_LINKS)
        result.done()
    return case


for name, (setup, kind, env) in REPLACING.items():
    CASES.add("stopped_after_each_step." + name, stopped_case(setup, kind, env))


@contextlib.contextmanager
def paused(args, step, env=None):
    """A maker run with `args` (and `env`), held after its step `step` by the test hook within
    the block; the result (step: the step's name; code, out when it has ended, after the
    block)."""
    command, env = invocation(args, env={**(env or {}), "MATCHTEST_PAUSE_AFTER_STEP": str(step)})
    process = subprocess.Popen(command, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    try:
        line = process.stderr.readline()
        cases.check(line.startswith(f"step {step}: ".encode()),
                    f"not held after step {step}: {line!r}")
        result = types.SimpleNamespace(step=line.decode(errors="replace")[len(f"step {step}: "):]
                                       .rstrip("\r\n"))
        yield result
        out, _ = process.communicate(timeout=60)  # its input ends: it goes on
        result.code, result.out = process.returncode, out.decode(ENCODING, errors="replace")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


@CASES.case
def a_second_run_waits_for_the_first_then_says_so(root):
    """While a maker holds a folder, another maker and --fix wait for it a while and then say
    the folder is busy, changing nothing (--fix before it reads the folder, as the checker
    does). The first then ends as if alone."""
    description = marked_description(root, "первый")
    other = marked_description(root, "второй")
    new = made(root, description)
    folder = os.path.join(root, "test")
    table = [
        # held after step, the runs meanwhile: (arguments, program, status, what they say)
        (1, [(["--force", other, folder], ARGS.maker, 2, BUSY),
             (["--fix", "--no-key", folder], ARGS.checker, 2, BUSY)]),
        (3, [(["--no-key", folder], ARGS.checker, 2, BUSY)]),
    ]
    for step, meanwhile in table:
        if os.path.exists(folder):
            shutil.rmtree(folder)
        sample_in_utf8(folder)
        with paused(["--force", description, folder], step) as first:
            before = contents(folder)
            for args, program, status, said in meanwhile:
                Run(args, program=program).expect(status, said, absent=("Тест собран",))
                cases.check(contents(folder) == before, f"{args}: the folder changed")
        cases.check(first.code == 0 and "Тест собран" in first.out,
                    f"the first run, held after step {step}: {first.code}\n{first.out}")
        cases.check(contents(folder) == new, f"held after step {step}: not the first run's test")


@CASES.case
def a_test_is_read_only_while_no_maker_writes_it(root):
    """The checker and --describe read a test under the folder's lock: started while a maker
    holds it (before its journal is written, midway through its renames, after its journal is
    gone), each waits for it a while and then says the folder is busy, reporting nothing of
    the files and changing nothing. A checker started while a maker is held, and the maker then
    let go, reads the maker's whole test, never the old one or a mix of the two."""
    description = marked_description(root, "новый")
    new = made(root, description)
    folder = os.path.join(root, "test")
    table = [
        # the step the maker is held after: its name
        (1, "lock"),
        (14, "rename Вопросы.txt"),
        (23, "flush the folder"),
    ]
    readers = [
        # (arguments, program, what it would say of a test it had read)
        (["--no-key", folder], ARGS.checker, "не проверен", "тест готов"),
        (["--describe", folder], ARGS.maker, "не описан", "Задание:"),
    ]
    for step, name in table:
        if os.path.exists(folder):
            shutil.rmtree(folder)
        sample_in_utf8(folder)  # the checker finds fault with the old test, not with the new
        with paused(["--force", description, folder], step) as first:
            cases.check(first.step == name, f"held after step {step}: {first.step!r}")
            before = contents(folder)
            for args, program, busy, read in readers:
                Run(args, program=program).expect(2, busy, BUSY, absent=(read,))
                cases.check(contents(folder) == before,
                            f"held after step {step}, {args}: the folder changed")
        cases.check(first.code == 0, f"the maker held after step {step}: {first.code}")
        cases.check(contents(folder) == new, f"held after step {step}: not the maker's test")

    # A checker that waits while the maker is held, and then reads.
    for step, name in table:
        shutil.rmtree(folder)
        sample_in_utf8(folder)
        with paused(["--force", description, folder], step):
            command, env = invocation(["--no-key", folder], program=ARGS.checker)
            checker = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE)
        out, err = checker.communicate(timeout=60)
        said = out.decode(ENCODING, errors="replace") + err.decode(ENCODING, errors="replace")
        cases.check(checker.returncode == 0 and shown(BUSY, ENCODING) not in said,
                    f"a checker started while the maker was held after step {step} ({name}), "
                    f"status {checker.returncode}, did not read the maker's test:\n{said}")


@CASES.case
def without_links_the_old_files_are_kept_by_copies(root):
    """Where the file system has no links (the test hook makes it so), each old file is kept
    under its second name by a copy of its own, with its bytes and (but on Windows) its
    permissions, and the run ends as with links; with links, the second name is a link to the old file. Held after the
    old «Вопросы.txt» is kept, read-only or not."""
    description = marked_description(root, "новый")
    new = made(root, description)
    table = [
        # (the hook's environment, the step held after, the old file read-only, a copy wanted)
        ({}, 10, False, False),
        (NO_LINKS, 11, False, True),
        (NO_LINKS, 11, True, True),
    ]
    for n, (env, step, read_only, copy) in enumerate(table):
        folder = os.path.join(root, str(n))
        (read_only_test if read_only else sample_test)(folder)
        old = contents(folder)
        row = f"row {n} (held after step {step}, read-only {read_only})"
        with paused(["--force", description, folder], step, env) as run:
            cases.check(run.step == "keep the old Вопросы.txt", f"{row}: {run.step!r}")
            kept = [name for name in os.listdir(folder)
                    if name.startswith(".Вопросы.txt.") and name.endswith(".old")]
            cases.check(len(kept) == 1, f"{row}: the second names: {sorted(os.listdir(folder))}")
            original = os.stat(os.path.join(folder, "Вопросы.txt"))
            second = os.stat(os.path.join(folder, kept[0]))
            with open(os.path.join(folder, kept[0]), "rb") as f:
                cases.check(f.read() == old["Вопросы.txt"], f"{row}: not the old bytes")
            # On Windows a copy is not made read-only: the journal keeps the attribute, and
            # the name gets it back when its old file is put back.
            cases.check(second.st_mode == original.st_mode or (ARGS.wine and copy),
                        f"{row}: mode {second.st_mode:o}, the old file's {original.st_mode:o}")
            cases.check((second.st_ino != original.st_ino) == copy and
                        (original.st_nlink == 1) == copy,
                        f"{row}: the second name {'is' if copy else 'is not'} a link to the old "
                        f"file (its links: {original.st_nlink})")
        cases.check(run.code == 0 and "Тест собран" in run.out, f"{row}: {run.code}\n{run.out}")
        cases.check(contents(folder) == new, f"{row}: not the new test")


@CASES.case
def concurrent_makers_leave_one_whole_test(root):
    """Four makers at once into one folder, round after round, with --force: the folder then
    holds one whole test of the four, made by one that said so; each other either made its
    test before it or says the folder was busy. Into a new folder without --force, only one
    makes its test, and the others say so."""
    descriptions = [marked_description(root, str(n)) for n in range(4)]
    tests = [made(root, d) for d in descriptions]
    folder = os.path.join(root, "test")
    sample_test(folder)
    result = cases.Check()
    for r in range(3 if ARGS.wine else 12):
        for force, target in ((True, folder), (False, os.path.join(root, f"new{r}"))):
            processes = []
            for d in descriptions:
                command, env = invocation((["--force"] if force else []) + [d, target])
                processes.append(subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                                  stderr=subprocess.PIPE))
            runs = [(p.communicate(timeout=120)[0].decode(ENCODING, errors="replace"),
                     p.returncode) for p in processes]
            winners = [n for n, (out, code) in enumerate(runs) if code == 0]
            for n, (out, code) in enumerate(runs):
                result.true(f"round {r}, --force {force}, maker {n}: status {code}:\n{out}",
                            (code == 0 and "Тест собран" in out) or
                            (code == 2 and (shown(BUSY, ENCODING) in out or
                                            (not force and "уже есть файлы теста" in out))))
            result.true(f"round {r}, --force {force}: the folder is no test its maker made "
                        f"({winners} said they made theirs)",
                        contents(target) in [tests[n] for n in winners])
            if not force:
                result.equal(f"round {r}: the makers that made a test in a new folder",
                             len(winners), 1)
    result.done()


@CASES.case
def a_journal_not_of_this_program_is_left_alone(root):
    """A journal that names files outside the folder, or files not made as the maker makes
    them, is not followed: the checker says so and changes nothing. One whose writing stopped
    before it was whole (so no file it names was made) is removed, and that is said."""
    header = "matchtest-journal 1\n"
    table = [
        # (the journal's text, taken as an interrupted run's)
        (header + "../Вопросы.txt\t.../Вопросы.txt.1.tmp\t\t0\t0\nend\n", False),
        (header + "Вопросы.txt\tзаметки.txt\t\t0\t0\nend\n", False),
        (header + "Вопросы.txt\t.Вопросы.txt.1.tmp\tзаметки.txt\t0\t0\nend\n", False),
        ("не журнал\n", False),
        ("matchtest-jour", True),
        (header + "Вопросы.txt\t.Вопросы.txt.5.tmp\t", True),
    ]
    for n, (journal, ours) in enumerate(table):
        folder = os.path.join(root, str(n))
        sample_test(folder)
        write(os.path.join(folder, "заметки.txt"), "мои заметки")
        test = contents(folder)
        write(os.path.join(folder, JOURNAL), journal)
        before = contents(folder)
        run = Run(["--no-key", folder], program=ARGS.checker)
        if ours:
            run.expect(0, MENDED, "отменена", "тест готов")
            cases.check(contents(folder) == test, f"{journal!r}: left {sorted(contents(folder))}")
        else:
            run.expect(2, "не журнал записи теста", absent=("тест готов",))
            cases.check(contents(folder) == before, f"{journal!r}: the folder changed")


@CASES.case
def the_description_is_never_replaced(root):
    """A description that is one of the test's files in the folder, by its name or as a second
    link, is told of, with --force or without, and nothing is written or removed."""
    here = os.path.join(root, "here")
    os.mkdir(here)
    write(os.path.join(here, "Вопросы.txt"), sample_description())
    linked = os.path.join(root, "linked")
    shutil.copytree(sample(), linked)
    description = write(os.path.join(root, "d.txt"), sample_description())
    os.remove(os.path.join(linked, "таблица.txt"))
    os.link(description, os.path.join(linked, "таблица.txt"))
    table = [
        # (arguments, the folder, where the maker runs, the name told of)
        (["--force", "Вопросы.txt", "."], here, here, "«Вопросы.txt» в папке «.»"),
        (["Вопросы.txt", "."], here, here, "«Вопросы.txt» в папке «.»"),
        (["--force", description, linked], linked, root, "«таблица.txt» в папке"),
    ]
    for args, folder, cwd, name in table:
        before = contents(folder)
        make(*args, cwd=cwd).expect(2, name, "это само описание",
                                    "ничего не записано и не удалено", absent=("Тест собран",))
        cases.check(contents(folder) == before, f"{args}: the folder changed")
    with open(description, "rb") as f:
        cases.check(f.read() == sample_description().encode(), "the description changed")


@CASES.case
def read_only_files_are_replaced_whole(root):
    """Read-only data files (on Windows, with the read-only attribute) are replaced by --force
    and by --fix as any other: the new files are read-only in turn, and nothing is left beside
    them but the backups --fix keeps (the old copies that an earlier maker left beside the
    files written go too)."""
    description = marked_description(root, "новый")
    new = made(root, description)
    fixed = os.path.join(root, "fixed")
    sample_in_utf8(fixed)
    utf8 = contents(fixed)
    fixed_files = dict({n: contents(sample())[n] for n in FILES},
                       **{f"{n}.bak": utf8[n] for n in ("Вопросы.txt", "варианты.txt")})
    table = [
        # (the run, the folder before it, what it says, the folder after it, the files it writes)
        ("maker", read_only_test, "Тест собран", new, FILES),
        ("fix", sample_in_utf8, "перекодирован из UTF-8", fixed_files,
         ("Вопросы.txt", "варианты.txt")),
    ]
    for kind, setup, said, wanted, written in table:
        folder = os.path.join(root, kind)
        setup(folder)
        for name in FILES:
            os.chmod(os.path.join(folder, name), 0o444)
        # What a maker of an earlier version left on every such run: old copies, read-only.
        for name in written:
            shutil.copy2(os.path.join(folder, name), os.path.join(folder, f".{name}.1234.old"))
        replacing(kind, folder, description).expect(0, said)
        cases.check(contents(folder) == wanted,
                    f"{kind}: the folder holds {sorted(contents(folder))}, not the new files")
        for name in FILES:
            mode = os.stat(os.path.join(folder, name)).st_mode
            cases.check(mode & 0o222 == 0, f"{kind}: {name} is no longer read-only ({mode:o})")
            os.chmod(os.path.join(folder, name), 0o644)
# ---- a folder for a description, and trying a test


@CASES.case
def a_folder_for_a_description_is_told_what_can_be_done(root):
    """A test's folder given (dropped) where the description goes: status 2 and what to do
    with it, not the usage; a folder with a description in it, how to make its test."""
    folder = os.path.join(root, "тест")
    shutil.copytree(sample(), folder)
    maker = unpacked_tools(root)  # the checker beside the maker, as unpacked
    run = make(folder, program=maker).expect(
        2, "это папка, а не описание теста", "проверить тест в ней", "--describe", "--try",
        absent=("Использование",))
    # The commands, as typed (the build's tools by their paths): each does its part.
    given = [line.strip() for line in run.out.splitlines() if line.startswith("      ")]
    cases.check(len(given) == 4, f"commands: {given}")
    for command in given:
        if "--try" in command:
            continue
        if ARGS.wine:
            run_as_typed(command, root, os.path.dirname(maker))
            continue
        result = subprocess.run(["bash", "-c", command], capture_output=True, timeout=60)
        cases.check(result.returncode == 0, f"{command}: status {result.returncode}")
    os.mkdir(os.path.join(root, "пусто"))
    make(os.path.join(root, "пусто")).expect(2, "ничего: в ней нет ни теста, ни описания")


def fake_pupils_program(folder):
    """A «matchtest» in `folder` that notes where it was started, and its Qt platform."""
    program = os.path.join(folder, "matchtest")
    write(program, '#!/bin/sh\n{ pwd; echo "platform=${QT_QPA_PLATFORM-unset}"; } '
                   '> "$TRY_RECORD.part" && mv "$TRY_RECORD.part" "$TRY_RECORD"\n')
    os.chmod(program, 0o755)
    return program


def started_in(record):
    """The lines the fake program noted, once it has run."""
    deadline = time.time() + 20
    while not os.path.exists(record):
        if time.time() > deadline:
            raise cases.Failure("the pupils' program was not started")
        time.sleep(0.05)
    with open(record, encoding="utf-8") as f:
        return f.read().split("\n")[:2]


@CASES.case
def try_starts_the_pupils_program_in_the_test_folder(root):
    """--try makes the test and starts matchtest beside the maker in the test's folder (not
    in the offscreen platform the maker measures in); made again from the same description it
    needs no --force; a folder is tried as it is."""
    if ARGS.wine:
        raise cases.Skip("Linux: the maker's --try")
    maker = unpacked_tools(root)
    fake_pupils_program(os.path.dirname(maker))
    out = os.path.join(root, "тест")
    description = write(os.path.join(root, "d.txt"), sample_description())
    for n, args in enumerate([[description, out], [description, out], [out]]):
        record = os.path.join(root, f"record{n}")
        env = {"DISPLAY": ":77", "TRY_RECORD": record}
        said = ["Тест открыт так, как его увидит ученик", "запущена в папке"]
        if len(args) == 2:
            said.append("уже были эти же" if n else "записаны")
        make("--try", *args, program=maker, env=env).expect(0, *said)
        cases.check(started_in(record) == [os.path.realpath(out), "platform=unset"],
                    f"{args}: started as {started_in(record)}")
    assert_sample_files(out)


@CASES.case
def try_says_what_is_missing(root):
    """No pupils' program beside the maker nor on the PATH, no display, no test in the folder:
    status 2, and what is missing; where the program is expected is named."""
    if ARGS.wine:
        raise cases.Skip("Linux: the maker's --try")
    maker = unpacked_tools(root)
    out = os.path.join(root, "тест")
    shutil.copytree(sample(), out)
    bare = {"DISPLAY": ":77", "PATH": "/usr/bin:/bin"}
    make("--try", out, program=maker, env=bare).expect(
        2, "программа matchtest не найдена", os.path.dirname(maker), "PATH")
    fake_pupils_program(os.path.dirname(maker))
    make("--try", out, program=maker).expect(2, "нет экрана")
    os.mkdir(os.path.join(root, "пусто"))
    make("--try", os.path.join(root, "пусто"), program=maker, env=bare).expect(
        2, "нет файла «Вопросы.txt»")
    make("--try", "--describe", out).expect(3, "--try не нужен с --describe")


@CASES.case
def try_opens_the_built_program_from_a_build(root):
    """From a build the maker finds the program in the build's app/ and it runs in the test's
    folder (here on the offscreen platform the test asks for)."""
    if ARGS.wine:
        raise cases.Skip("Linux: the maker's --try")
    app = os.path.join(os.path.dirname(os.path.dirname(ARGS.maker)), "app", "matchtest")
    if not os.path.exists(app):
        raise cases.Skip(f"no {app}")
    out = os.path.join(root, "тест")
    shutil.copytree(sample(), out)
    env = {"DISPLAY": ":77", "QT_QPA_PLATFORM": "offscreen", "PATH": "/usr/bin:/bin"}
    make("--try", out, env=env).expect(0, "Тест открыт", app)
    deadline, found = time.time() + 20, None
    while found is None and time.time() < deadline:
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                if (os.readlink(f"/proc/{pid}/exe") == os.path.realpath(app)
                        and os.readlink(f"/proc/{pid}/cwd") == os.path.realpath(out)):
                    found = int(pid)
            except OSError:
                pass
        time.sleep(0.1)
    cases.check(found is not None, "no matchtest runs in the test's folder")
    os.kill(found, signal.SIGTERM)


@CASES.case
def try_on_windows_opens_the_test_beside_the_maker(root):
    """Under Wine, from a console: --try starts matchtest.exe from beside the maker in the
    test's folder, and its window shows the test's first task; with no matchtest.exe beside
    the maker, nothing starts, and where it is expected is said."""
    if not ARGS.wine:
        raise cases.Skip("Windows: matchtest.exe beside the maker")
    if shutil.which("xdotool") is None or not os.environ.get("DISPLAY"):
        raise cases.Skip("needs xdotool and DISPLAY (tools/test-windows.sh)")
    app = os.path.join(os.path.dirname(os.path.dirname(ARGS.maker)), "app", "matchtest.exe")
    if not os.path.exists(app):
        raise cases.Skip(f"no {app}")
    maker = unpacked_tools(root)
    out = os.path.join(root, "тест")
    description = write(os.path.join(root, "d.txt"), sample_description())
    make("--try", description, out, program=maker).expect(
        2, "программа matchtest не найдена",
        "рядом с matchtest-make.exe")
    shutil.copy(app, os.path.dirname(maker))
    # Into a file: Wine hands its Unix standard error on to the program started, which would
    # hold a pipe open as long as it runs.
    log = os.path.join(root, "log")
    with open(log, "wb") as f:
        result = subprocess.run([ARGS.wine, maker, "--try", out], stdout=f, stderr=f,
                                stdin=subprocess.DEVNULL, timeout=60)
    with open(log, "rb") as f:
        said = f.read().decode(ENCODING, errors="replace")
    cases.check(result.returncode == 0 and shown("Тест открыт так, как его увидит ученик",
                                                 ENCODING) in said,
                f"status {result.returncode}:\n{said}")
    tools = wine_tools()
    tools.TITLE = "Form1"
    try:
        text, deadline = None, time.time() + 60
        while not text and time.time() < deadline:
            try:
                result = subprocess.run([ARGS.wine, ARGS.probe, "Form1", "5"],
                                        capture_output=True, timeout=20)
            except subprocess.TimeoutExpired:
                continue  # Wine's desktop coming back after other programs: asked again
            text = result.stdout.decode("utf-8") if result.returncode == 0 else None
        cases.check(text and "Определите вид глагола." in text, f"the window shows:\n{text}")
    finally:
        ids = subprocess.run(["xdotool", "search", "--name", "^Form1$"], capture_output=True,
                             text=True, timeout=30).stdout.split()
        for wid in ids:
            subprocess.run(["xdotool", "windowfocus", "--sync", wid], timeout=30)
            subprocess.run(["xdotool", "key", "alt+F4"], timeout=30)
        tools.TITLE = "matchtest-make"



# ---- a class: the test for every account


PUPIL = 65534  # an account of its own, as a pupil's is: not the teacher's, in no group of hers


def as_pupil(command):
    return ["setpriv", f"--reuid={PUPIL}", f"--regid={PUPIL}", "--clear-groups"] + command


def guide_section(title):
    """The shell blocks of a section of the teacher's guide, as the teacher would copy them."""
    with open(os.path.join(ARGS.examples, os.pardir, "docs", "TEACHERS.md"),
              encoding="utf-8") as f:
        text = f.read()
    section = text.split("\n## " + title, 1)[1].split("\n## ", 1)[0]
    return [block.split("\n", 1)[1] for block in section.split("```sh")[1:]
            for block in [block.split("```", 1)[0]]]


@CASES.case
def a_class_is_set_up_as_the_guide_says(root):
    """The guide's commands for a class, run as given (with /srv and /usr/local/share in a
    folder of the case's own): another account, a pupil's, can enter the test's folder and the
    checker run with its rights calls the test ready; the menu entry is valid and leads there.
    The same test in the teacher's home (0700, as Debian makes it) is out of the pupil's reach."""
    if ARGS.wine:
        raise cases.Skip("Linux: accounts")
    if os.geteuid() != 0 or shutil.which("setpriv") is None:
        raise cases.Skip("needs root and setpriv to act as another account")
    os.chmod(root, 0o755)
    home = os.path.join(root, "home", "учитель")
    os.makedirs(home)
    os.chmod(home, 0o700)
    make(write(os.path.join(home, "физика.txt"), sample_description())).expect(0)
    out = os.path.join(home, "физика")
    pupil = subprocess.run(as_pupil([ARGS.checker, "--no-key", out]), capture_output=True,
                           timeout=60)
    cases.check(pupil.returncode != 0, "the pupil reads the test in the teacher's home")

    system = os.path.join(root, "system")
    blocks = guide_section("Тест для класса")
    cases.check(len(blocks) == 3, f"the guide's blocks: {blocks}")
    for block in blocks[:2]:  # the folder and the menu entry, as root in the teacher's home
        script = (block.replace("/srv/", system + "/srv/")
                  .replace("/usr/local/share/", system + "/usr/local/share/")
                  .replace("sudo ", ""))
        if shutil.which("desktop-file-validate") is None:
            script = "\n".join(l for l in script.split("\n")
                               if not l.startswith("desktop-file-validate"))
        result = subprocess.run(["sh", "-ec", script], cwd=home, capture_output=True,
                                timeout=60)
        cases.check(result.returncode == 0, f"{script}\nstatus {result.returncode}: "
                    + result.stdout.decode() + result.stderr.decode())
    entry = os.path.join(system, "usr/local/share/applications/fizika-test.desktop")
    with open(entry, encoding="utf-8") as f:
        path = next(l for l in f.read().split("\n") if l.startswith("Path="))[len("Path="):]
    cases.check(path == system + "/srv/matchtest/физика", f"Path={path}")
    # The desktop enters Path= with the pupil's rights and starts the program there; the
    # checker, as the pupil, reads the files as the program reads them.
    entered = subprocess.run(as_pupil(["sh", "-c", 'cd "$0"', path]), capture_output=True)
    cases.check(entered.returncode == 0, "the pupil can't enter " + path)
    check_line = blocks[2].strip()
    cases.check(check_line.startswith("sudo -u ученик matchtest-check "), check_line)
    arguments = check_line.split()[4:]
    arguments[-1] = path
    Run(arguments, program=ARGS.checker, wrapper=as_pupil([])).expect(0, "тест готов")
    cases.check(sorted(os.listdir(path)) == sorted(FILES), f"copied: {os.listdir(path)}")


# ---- describing


@CASES.case
def describe_prints_the_shipped_description(root):
    """--describe of the sample is the description shipped beside it."""
    run = make("--describe", sample()).expect(0)
    with open(os.path.join(sample(), DESCRIPTION), "rb") as f:
        cases.check(run.raw == f.read(), "--describe differs from the shipped описание.txt")


@CASES.case
def describe_names_the_encodings_first(root):
    """A test in another code page is described only once converted: --describe names the code
    page and the command that converts it, or, where the letters read in two code pages, the
    check that shows both readings."""
    for codec, upper, said, command in [
            ("koi8_r", False, "похоже, KOI8-R", " --fix "),
            ("cp866", True, "читаются по-разному в кодировках", "проверка покажет оба прочтения")]:
        folder = os.path.join(root, codec)
        shutil.copytree(sample(), folder)
        path = os.path.join(folder, FILES[0])
        with open(path, "rb") as f:
            text = f.read().decode("cp1251")
        text = text.replace("«", '"').replace("»", '"').replace("—", "-")
        write(path, (text.upper() if upper else text).encode(codec))
        make("--describe", folder).expect(1, f"{FILES[0]}: ", said, command)


@CASES.case
def template_goes_round(root):
    """The template's description makes a ready test, and described it makes the same."""
    first = os.path.join(root, "first")
    make(os.path.join(ARGS.examples, "template", DESCRIPTION), first).expect(0, "Тест собран")
    Run(["--no-key", first], program=ARGS.checker).expect(0, "тест готов, ошибок нет")
    assert_goes_round(root, first)


@CASES.case
def a_generated_test_goes_round(root):
    """A test written by hand in the data files, with texts a description must take care
    of, described and made again: the same bytes."""
    rng = random.Random(11)
    counts = tables.Tables(ARGS.tables, [ARGS.wine] if ARGS.wine else []).option_counts
    starts = ("# ", "А) ", "Задание: ", "лишний вариант: ", "", "", "", "")
    words = ("сила", "масса", "F = ma", "«ток»", "№ 5", "ёмкость", "x & & y", "a=b")

    def text(i):
        return rng.choice(starts) + " ".join(rng.sample(words, 3)).replace(" = ", " — ") + f" {i}"

    out = os.path.join(root, "hand")
    os.mkdir(out)
    lines = {name: [] for name in FILES}
    for t, count in enumerate(counts, 1):
        lines["Вопросы.txt"].append(text(t))
        lines["таблица.txt"] += [f"{'АБВГД'[p]}) " + text(t * 10 + p) for p in range(5)]
        lines["варианты.txt"] += [rng.choice(("F = ma", "«да»", "№ 5", "ёж", "a=b", "#"))
                                  + f" {t}.{k}" for k in range(count)]
    lines["Вопросы.txt"] = [q.replace("&", "&&") for q in lines["Вопросы.txt"]]
    lines["таблица.txt"] = [i.replace("&", "&&") for i in lines["таблица.txt"]]
    for name, entries in lines.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write("".join(e + "\r\n" for e in entries).encode("cp1251"))
    assert_goes_round(root, out)


@CASES.case
def describe_reports_what_it_cannot_carry(root):
    """The blank template has empty texts: status 1, each named on standard error, nothing
    on standard output; a folder that is missing or lacks a file is status 2."""
    run = make("--describe", os.path.join(ARGS.examples, "template")).expect(
        1, "Ошибка: Вопросы.txt, строка 1: текст задания пустой",
        "нельзя записать описанием")
    cases.check(run.raw == b"", f"printed: {run.out!r}")
    make("--describe", os.path.join(root, "нет")).expect(2, "не найдена")
    folder = os.path.join(root, "half")
    shutil.copytree(sample(), folder)
    os.remove(os.path.join(folder, "таблица.txt"))
    make("--describe", folder).expect(2, "«таблица.txt»", "не читается: File not found.")
    # A test saved in UTF-8 would be told garbled: it is to be converted first.
    utf8 = os.path.join(root, "utf8")
    shutil.copytree(sample(), utf8)
    for name in FILES:
        path = os.path.join(utf8, name)
        with open(path, "rb") as f:
            text = f.read().decode("cp1251")
        write(path, text.encode("utf-8"))
    # The checker is named so that the command works as typed: from a build, which is on no
    # PATH, by its path.
    run = make("--describe", utf8).expect(1, "таблица.txt: файл не в кодировке Windows-1251",
                                          "matchtest-check.exe\" --fix" if ARGS.wine
                                          else f"'{ARGS.checker}' --fix")
    cases.check(run.raw == b"", f"printed: {run.out!r}")
    if not ARGS.wine:
        command = advice_command(run)
        result = subprocess.run(["bash", "-c", command], capture_output=True, timeout=60)
        cases.check(result.returncode == 0, f"{command}: status {result.returncode}")
        make("--describe", utf8).expect(0)


@CASES.case
def dropped_on_the_exe_the_result_shows_in_a_window(root):
    """As Explorer starts it, with a console of its own: the result in a box until it is
    closed, for a description dropped on the .exe and for a double click beside описание.txt."""
    if not ARGS.wine:
        raise cases.Skip("Windows only")
    if shutil.which("xdotool") is None:
        raise cases.Skip("needs xdotool")
    if not os.environ.get("DISPLAY") or not os.environ.get("WINEPREFIX"):
        raise cases.Skip("needs DISPLAY and WINEPREFIX (tools/test-windows.sh)")
    tools = wine_tools()
    good = write(os.path.join(root, "физика.txt"), sample_description())
    bad = write(os.path.join(root, "ошибка.txt"),
                sample_description().replace("читать = ", "читать - "))
    # A double click runs the .exe in its own folder: a copy of it beside описание.txt.
    beside = os.path.join(root, "рядом")
    os.mkdir(beside)
    write(os.path.join(beside, DESCRIPTION), sample_description())
    exe = shutil.copy(ARGS.maker, beside)
    # A test's folder dropped where a description goes.
    dropped = os.path.join(root, "тест")
    shutil.copytree(sample(), dropped)
    table = [(ARGS.maker, good, 0, ["Тест собран", "Итог: тест готов", "физика-ключ.txt",
                                    "положите в папку", "matchtest.exe", "Рабочая папка"], True),
             (ARGS.maker, bad, 1, ["строка 5", "нет « = »", "тест не собран",
                                   "перетащите на matchtest-make.exe"], False),
             (ARGS.maker, dropped, 2, ["это папка, а не описание теста",
                                       "перетащите эту папку на matchtest-check.exe"], True),
             (ARGS.maker, good, 2, ["уже есть файлы теста", "нажмите «Заменить»",
                                    "само описание не изменится"], True),
             (exe, os.path.join(beside, DESCRIPTION), 0, ["Тест собран"], True)]
    # Changed after it was made, the description is dropped again (the fourth row).
    changed = sample_description().replace("Определите вид глагола.",
                                           "Определите вид глагола (новый текст).")
    for row, (program, description, status, texts, made) in enumerate(table):
        if row == 3:
            write(good, changed)
        # "start /unix" gives the program a console of its own and runs it in its own folder,
        # as Explorer does.
        arguments = [] if program == exe else [description]
        process = subprocess.Popen([ARGS.wine, "start", "/wait", "/unix", program, *arguments],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            text, deadline = None, time.time() + 60
            while text is None and time.time() < deadline and process.poll() is None:
                text = tools.probe(ARGS, 5, tools.TITLE)
            cases.check(text is not None, f"{description}: no box appeared")
            for wanted in texts:
                cases.check(wanted in text, f"{description}: {wanted!r} not in the box:\n{text}")
            # Nothing to type, and paths as Explorer shows them.
            for unwanted in ("--", "/"):
                cases.check(unwanted not in text,
                            f"{description}: {unwanted!r} in the box:\n{text}")
            # Esc: the box's last button, which changes nothing (its choices are
            # tests/win32/choices_test.py's).
            ids = subprocess.run(["xdotool", "search", "--sync", "--name", f"^{tools.TITLE}$"],
                                 capture_output=True, text=True, timeout=30).stdout.split()
            cases.check(ids, f'no X window "{tools.TITLE}"')
            subprocess.run(["xdotool", "windowfocus", "--sync", ids[-1]], timeout=30)
            subprocess.run(["xdotool", "key", "Escape"], check=True, timeout=30)
            out, _ = process.communicate(timeout=30)
            cases.check(process.returncode == status,
                        f"{description}: exit status {process.returncode}, expected {status}")
            cases.check(out == b"", f"{description}: written besides the box: {out!r}")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        folder = os.path.splitext(description)[0]
        cases.check(os.path.isdir(folder) == made, f"{folder}: made {os.path.isdir(folder)}")
    assert_sample_files(os.path.join(root, "физика"))
    assert_sample_files(os.path.join(beside, "описание"))


@CASES.case
def describe_on_a_terminal_shows_escapes_as_marks(root):
    """A test whose text holds escape sequences, described: into a pipe the bytes as they
    are (a description to make again), on a terminal visible marks that act on nothing."""
    if ARGS.wine or shutil.which("script") is None:
        raise cases.Skip("a Linux terminal, through script(1)")
    folder = os.path.join(root, "evil")
    shutil.copytree(sample(), folder)
    path = os.path.join(folder, "Вопросы.txt")
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    lines[0] = b"Evil \x1b]0;HACKED\x07 \x1b[2J"
    with open(path, "wb") as f:
        f.write(b"\r\n".join(lines))
    piped = make("--describe", folder)
    cases.check("Evil \x1b]0;HACKED\x07 \x1b[2J".encode() in piped.raw, piped.out)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
    shown = subprocess.run(["script", "-qec", f"'{ARGS.maker}' --describe '{folder}'", "/dev/null"],
                           capture_output=True, timeout=60, env=env, stdin=subprocess.DEVNULL)
    cases.check("Evil ␛]0;HACKED␇ ␛[2J".encode() in shown.stdout, shown.stdout.decode())
    cases.check(b"\x1b]" not in shown.stdout and b"\x07" not in shown.stdout,
                f"raw on the terminal: {shown.stdout!r}")


def run(case, args):
    global ARGS, ENCODING
    ARGS = args
    ENCODING = wine_tools().console_encoding() if args.wine else "utf-8"
    with tempfile.TemporaryDirectory() as root:
        case.function(root)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--maker", required=True)
    parser.add_argument("--checker", required=True)
    parser.add_argument("--tables", required=True, help="the quiz_tables helper")
    parser.add_argument("--examples", required=True)
    parser.add_argument("--version", default="")
    parser.add_argument("--wine", default="")
    parser.add_argument("--probe", default="")
    sys.exit(CASES.main(run, parser))
