"""The authoring checker on small broken tests, one case a process.

Each case copies the shipped sample (or the blank template) into a temporary folder, breaks
it the way an author would, runs matchtest-check there and looks at its exit code and the
lines of its report that the author acts on. Where the report gives a command that repairs
the file, the case runs it and checks that the test is then clean.

    checker_test.py --list
    checker_test.py --checker PATH --examples DIR [--version VERSION] CASE
"""

import argparse
import glob
import os
import resource
import re
import shlex
import shutil
import signal
import socket
import subprocess
import zipfile
import sys
import tempfile
import types

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import cases  # noqa: E402
import tables  # noqa: E402

CASES = cases.Cases()


Q, T, V = "Вопросы.txt", "таблица.txt", "варианты.txt"
LETTERS = "АБВГД"


class Folder:
    def __init__(self, root, source):
        self.path = os.path.join(root, "test")
        shutil.copytree(source, self.path)
        readme = os.path.join(self.path, "README.md")
        if os.path.exists(readme):
            os.remove(readme)

    def file(self, name):
        return os.path.join(self.path, name)

    def read(self, name):
        with open(self.file(name), "rb") as f:
            return f.read()

    def write(self, name, data):
        with open(self.file(name), "wb") as f:
            f.write(data)

    def lines(self, name):
        return self.read(name).split(b"\r\n")[:-1]

    def write_lines(self, name, lines, end=b"\r\n"):
        self.write(name, b"".join(line + end for line in lines))

    def change_line(self, name, n, text):
        lines = self.lines(name)
        lines[n - 1] = text if isinstance(text, bytes) else text.encode("cp1251")
        self.write_lines(name, lines)


class Run:
    def __init__(self, args, cwd=None, env=None):
        if ARGS.runner:  # the .exe under Wine, in the display its runner gives it
            command, base = [ARGS.runner, ARGS.checker], dict(os.environ)
        else:
            command = [ARGS.checker]
            base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM",
                                                                  "WAYLAND_DISPLAY")}
        env = dict(base, **(env or {}))
        if not ARGS.runner:  # installed: the advice names the checker as on the PATH
            env["PATH"] = os.pathsep.join([os.path.dirname(ARGS.checker), env.get("PATH", "")])
        result = subprocess.run(command + args, cwd=cwd, env=env, capture_output=True,
                                timeout=60)
        self.code = result.returncode
        # Under Wine the report comes in the console's code page, in Windows' text mode.
        self.out = result.stdout.decode(ENCODING, "replace").replace("\r\n", "\n")
        self.err = result.stderr.decode(ENCODING, "replace")
        self.args = args

    def expect(self, code, *texts, absent=()):
        problems = []
        if self.code != code:
            problems.append(f"exit code {self.code}, expected {code}")
        if ENCODING != "utf-8":
            # What the console's code page lacks comes out as the nearest it has (« as "): the
            # parts of a text between such characters must be there.
            def parts(text):
                kept = "".join(c if c.encode(ENCODING, "replace").decode(ENCODING) == c else "\0"
                               for c in text)
                return [part for part in kept.split("\0") if len(part) >= 3]
            texts = [part for t in texts for part in parts(t)]
            absent = [t for t in absent if parts(t) == [t]]
        problems += [f"missing: {t!r}" for t in texts if t not in self.out]
        problems += [f"present: {t!r}" for t in absent if t in self.out]
        if problems:
            errors = f"--- errors:\n{self.err}" if self.err else ""
            raise AssertionError("\n".join(problems) + "\n--- report:\n" + self.out + errors)
        return self


def check(folder, *args):
    return Run(list(args) + [folder.path])


def commands(run):
    """The commands the report gives: the lines under a "Что сделать:" line, each a command
    whole; and, in older advice, the text after "командой: "."""
    found, under = [], False
    for line in run.out.splitlines():
        if under and line.startswith("      ") and line.strip():
            found.append(line.strip())
            continue
        under = line.startswith("  Что сделать:")
        marker = "командой: "
        if marker in line and not line.rstrip().endswith(marker.rstrip()):
            command = line.split(marker, 1)[1]
            found.append(command.split(" (или ")[0].split(". Или ")[0].rstrip("."))
    return found


def repair(run, folder, cwd=None):
    """Runs every command the report gives, in a shell, and checks the folder again."""
    given = commands(run)
    assert given, "no command in the report:\n" + run.out
    for command in given:
        if command.startswith("matchtest-check "):  # the checker of this build
            command = shlex.quote(ARGS.checker) + command[len("matchtest-check"):]
        subprocess.run(["sh", "-c", command], check=True, cwd=cwd)
    return check(folder, "--no-key")


# ---- the shipped sample and the template


@CASES.case
def sample_is_clean(root):
    run = check(Folder(root, SAMPLE))
    run.expect(0, "Итог: тест готов, ошибок нет.", "Вопросы.txt   15 строк из 15",
               "таблица.txt   75 строк из 75", "варианты.txt  36 строк из 36", absent=("Ошибка",))


@CASES.case
def key_gives_the_line_and_text_of_each_right_option(root):
    run = check(Folder(root, SAMPLE))
    run.expect(0, "Задание 1: Определите вид глагола.",
               "варианты — строки 1–2: 1 — несовершенный вид; 2 — совершенный вид",
               "А) читать    → строка 1 (вариант 1): несовершенный вид",
               "В) решить    → строка 2 (вариант 2): совершенный вид",
               "варианты — строки 23–26:",
               "А) Я читаю КНИГУ.               → строка 26 (вариант 4): винительный",
               "Д) летит    → строка 36 (вариант 3): глагол")
    # Every item of every task once.
    assert run.out.count(" → строка ") == 75, run.out


@CASES.case
def no_key_leaves_the_key_out(root):
    check(Folder(root, SAMPLE), "--no-key").expect(0, "Итог: тест готов", absent=("Ключ ответов",))


@CASES.case
def template_fails_only_on_its_empty_texts(root):
    run = check(Folder(root, TEMPLATE))
    run.expect(1, "Вопросы.txt, строки 1–15: пустые строки", "задания 1–15\n",
               "таблица.txt, строки 1–75: у этих пунктов нет текста",
               "задания 1–15: все пункты (строки 1–75)",
               "задания 1–15: все варианты (строки 1–36)", "найдено ошибок: 3")
    assert run.out.count("Ошибка") == 3, run.out


@CASES.case
def template_shape(root):
    folder = Folder(root, TEMPLATE)
    assert folder.read(Q) == b"\r\n" * 15
    assert folder.read(V) == b"\r\n" * 36
    assert folder.lines(T) == [(l + ") ").encode("cp1251") for _ in range(15) for l in LETTERS]


# ---- files that can't be read


@CASES.case
def missing_file_gives_the_programs_error(root):
    folder = Folder(root, SAMPLE)
    os.remove(folder.file(T))
    check(folder).expect(2, "Ошибка: таблица.txt: файла нет в папке", "«File not found.»",
                         "откроет окно без заданий", "таблица.txt   не открывается: File not found.",
                         "Положите в папку файл «таблица.txt»",
                         "Ключ ответов будет показан, когда откроются все три файла")


@CASES.case
def near_names_are_offered(root):
    rename = "Переименуйте «{}» в «Вопросы.txt»"
    # A document is saved as text: renamed, it would still be a document.
    save = "Откройте «{}» в его редакторе (Word, LibreOffice) и сохраните как простой текст"
    for wrong, why, todo in [("вопросы.txt", "регистром", rename),
                             ("Вопросы.TXT", "регистром", rename),
                             ("Вопросы.txt.txt", "повторено дважды", rename),
                             ("Вопросы", "нет расширения", rename),
                             ("Вопросы.rtf", "другое расширение («.rtf»)", save),
                             ("Вопросы.DOCX", "другое расширение («.DOCX»)", save),
                             ("Boпросы.txt", "латинскими буквами", rename),
                             ("Вопрсы.txt", "буквой-двумя", rename)]:
        folder = Folder(root, SAMPLE)
        os.rename(folder.file(Q), folder.file(wrong))
        check(folder).expect(2, f"рядом есть «{wrong}»: ", why, todo.format(wrong))
        shutil.rmtree(folder.path)


@CASES.case
def a_doubled_extension(root):
    """«.txt» once more, as Notepad adds it where Explorer hides extensions: renamed, and on
    Windows how to do it in Explorer, which shows the file under the name it should have."""
    folder = Folder(root, SAMPLE)
    os.rename(folder.file(T), folder.file(T + ".txt"))
    in_explorer = ("Если Проводник не показывает расширения, этот файл виден в нём как "
                   "«таблица.txt»: там введите имя «таблица».")
    check(folder).expect(2, "рядом есть «таблица.txt.txt»: расширение .txt повторено дважды",
                         "Переименуйте «таблица.txt.txt» в «таблица.txt»",
                         *([in_explorer] if ARGS.runner else []),
                         absent=() if ARGS.runner else ("Проводник",))


@CASES.case
def name_in_the_windows_code_page_is_recognised(root):
    folder = Folder(root, SAMPLE)
    os.rename(folder.file(V), os.path.join(folder.path.encode(), V.encode("cp1251")))
    check(folder).expect(2, "рядом есть «варианты.txt»: имя записано в кодировке Windows-1251")


@CASES.case
def not_a_file_under_a_data_files_name(root):
    """A folder, a pipe, a socket or a device where a file should be: said so, never read."""
    def fifo(path):
        os.mkfifo(path)

    def unix_socket(path):
        listener = socket.socket(socket.AF_UNIX)
        listener.bind(path)
        return listener

    for make, what in [(os.mkdir, "папка"), (fifo, "именованный канал (FIFO)"),
                       (unix_socket, "сокет"),
                       (lambda path: os.symlink("/dev/zero", path), "устройство")]:
        folder = Folder(root, SAMPLE)
        os.remove(folder.file(V))
        kept = make(folder.file(V))
        check(folder).expect(2, f"Ошибка: {V}: под этим именем в папке лежит не файл, а {what};",
                             "«File access denied.»", f"на его место файл «{V}»"
                             if make is not os.mkdir else f"Переименуйте папку «{V}»",
                             absent=("chmod",))
        if kept:
            kept.close()
        shutil.rmtree(folder.path)


@CASES.case
def the_first_missing_file_is_the_one_the_program_names(root):
    folder = Folder(root, SAMPLE)
    os.remove(folder.file(T))
    os.remove(folder.file(V))
    check(folder).expect(2, "таблица.txt: файла нет в папке", "и откроет окно без заданий",
                         "варианты.txt: файла нет в папке")


@CASES.case
def missing_folder(root):
    Run([os.path.join(root, "nowhere")]).expect(2, "не найдена")


# ---- encodings


def to_utf8(folder, name, bom=False):
    text = folder.read(name).decode("cp1251")
    folder.write(name, (b"\xef\xbb\xbf" if bom else b"") + text.encode("utf-8"))


def fix(run, folder, fixed=(), kept=(), after=None):
    """Runs the --fix that the report gives on a line of its own; the files `fixed` must then
    hold the sample's own bytes (or `after`), with their originals as .bak, and the files `kept`
    must be untouched."""
    assert_command(run, folder, "--fix")
    before = {name: folder.read(name) for name in (Q, T, V)}
    result = check(folder, "--fix", "--no-key")
    for name in fixed:
        assert f"  {name}: перекодирован из " in result.out or \
            f"  {name}: концы строк CR заменены на CR LF" in result.out, \
            f"exit status {result.code}:\n{result.out}"
        want = after if after is not None else SAMPLE_BYTES[name]
        assert folder.read(name) == want, f"{name} after --fix:\n{folder.read(name)}"
        assert folder.read(name + ".bak") == before[name], name + ".bak"
    for name in kept:
        assert folder.read(name) == before[name], name
        assert not os.path.exists(folder.file(name + ".bak")), name + ".bak"
    return result


@CASES.case
def utf8_file_with_the_command_that_converts_it(root):
    folder = Folder(root, SAMPLE)
    to_utf8(folder, Q)
    run = check(folder)
    run.expect(1, "Ошибка: Вопросы.txt: файл сохранён в кодировке UTF-8",
               "вместо «Определите вид глагола.»", "Перекодируйте файл в Windows-1251",
               "Задание 1: РћРїСЂРµРґРµР»РёС‚Рµ")
    fix(run, folder, fixed=[Q], kept=[T, V]).expect(
        0, "Вопросы.txt: перекодирован из UTF-8 в Windows-1251; прежний файл сохранён как "
           "«Вопросы.txt.bak».", "таблица.txt: уже в Windows-1251, не изменён.", "тест готов")


@CASES.case
def utf8_file_gets_no_remarks_about_its_garbled_texts(root):
    folder = Folder(root, SAMPLE)
    to_utf8(folder, T)
    to_utf8(folder, V)
    check(folder).expect(1, "Остальное в этом файле будет проверено, когда он будет в Windows-1251",
                         absent=("шире поля", "не помещается", "начинается не с буквы"))


@CASES.case
def utf8_with_a_byte_order_mark(root):
    folder = Folder(root, SAMPLE)
    to_utf8(folder, T, bom=True)
    run = check(folder)
    run.expect(1, "таблица.txt: файл начинается с метки UTF-8 (байты EF BB BF) и сохранён в "
                  "кодировке UTF-8")
    fix(run, folder, fixed=[T], kept=[Q, V]).expect(0, "тест готов")


@CASES.case
def utf8_character_missing_from_windows_1251(root):
    folder = Folder(root, SAMPLE)
    folder.change_line(V, 1, "x")
    text = folder.read(V).decode("cp1251").replace("x", "несовершенный − вид", 1)
    folder.write(V, text.encode("utf-8"))
    run = check(folder)
    run.expect(1, "в строке 1 знак «−» (U+2212) в Windows-1251 не существует")
    # --fix can't convert it whole: it leaves the file as it was, and names the line.
    # Refused, --fix is not advised again as it is: the character comes first.
    first = ("Что сделать: Сначала замените в файле знаки, которых нет в Windows-1251: «−» "
             "(строка 1) — например, «−» на «-»; пока они есть, --fix оставит файл как был. "
             "Затем перекодируйте файл")
    run.expect(1, first)
    fix(run, folder, kept=[Q, T, V]).expect(
        1, "варианты.txt: не перекодирован: в строке 1 знак «−» (U+2212) в Windows-1251 не "
           "существует; файл оставлен как был.", "файл сохранён в кодировке UTF-8", first)


@CASES.case
def byte_order_mark_on_a_windows_1251_file(root):
    folder = Folder(root, SAMPLE)
    folder.write(V, b"\xef\xbb\xbf" + folder.read(V))
    run = check(folder)
    run.expect(1, "варианты.txt, строка 1: файл начинается с метки UTF-8", "«п»ї»")
    fix(run, folder, fixed=[V], kept=[Q, T]).expect(
        0, "перекодирован из Windows-1251 с меткой в начале в Windows-1251", "тест готов")


@CASES.case
def utf16_file(root):
    folder = Folder(root, SAMPLE)
    folder.write(Q, folder.read(Q).decode("cp1251").encode("utf-16"))
    run = check(folder)
    run.expect(1, "Вопросы.txt: файл сохранён в кодировке UTF-16 (в начале метка FF FE)")
    fix(run, folder, fixed=[Q], kept=[T, V]).expect(0, "тест готов")


def plain_quotes(data):
    """The sample's text as an author in a code page without «» and — would type it."""
    return data.decode("cp1251").replace("«", '"').replace("»", '"').replace("—", "-")


@CASES.case
def other_cyrillic_code_pages_are_named_and_fixed(root):
    for name, codec, shown in [(Q, "cp866", "CP866 (DOS)"), (T, "koi8_r", "KOI8-R"),
                               (V, "iso8859_5", "ISO-8859-5"), (Q, "mac_cyrillic", "Mac Cyrillic")]:
        folder = Folder(root, SAMPLE)
        text = plain_quotes(folder.read(name))
        folder.write(name, text.encode(codec))
        run = check(folder)
        first = text.split("\r\n")[0]
        run.expect(1, f"Ошибка: {name}: файл, судя по частоте русских букв и их сочетаний, "
                      f"сохранён в кодировке {shown}, а программа читает Windows-1251",
                   f"например, строка 1 в окне: «{first.encode(codec).decode('cp1251', 'replace')}"
                   if codec != "mac_cyrillic" else "например, строка 1 в окне: «",
                   f" вместо «{first}»",
                   # Notepad cannot read these code pages: --fix is the way, also on Windows.
                   absent=("начинается не с буквы", "Блокнот"))
        fix(run, folder, fixed=[name], after=text.encode("cp1251")).expect(
            0, f"перекодирован из {shown} в Windows-1251", "тест готов")
        shutil.rmtree(folder.path)
    # The example is a line that reads otherwise: the options' first lines read alike in Mac
    # Cyrillic and in Windows-1251.
    folder = Folder(root, SAMPLE)
    folder.write(V, plain_quotes(folder.read(V)).encode("mac_cyrillic"))
    check(folder).expect(1, "сохранён в кодировке Mac Cyrillic",
                         "например, строка 5 в окне: «-тсЯ» вместо «-тся»")


def agreed_letters_kept(before, after, first, second):
    """Every character that `before` reads alike in code pages `first` and `second` is the same
    character in `after` (Windows-1251): --fix changed only letters the two readings differ in."""
    a, b = before.decode(first), before.decode(second)
    got = after.decode("cp1251")
    assert len(got) == len(a), "the recoded file has other characters than the original"
    changed = [i for i in range(len(a)) if a[i] == b[i] and got[i] != a[i]]
    assert not changed, f"changed agreed letters at {changed[:10]}: {got[:80]!r}"


def assert_command(run, folder, option):
    """The report gives `matchtest-check OPTION FOLDER` on a line of its own, as typed here."""
    # On Windows the path as Explorer shows it, with backslashes.
    quoted = '"' + folder.path.replace("/", "\\") + '"' if ARGS.runner else f"'{folder.path}'"
    # On Windows the checker is named by its full path: a new command prompt starts elsewhere.
    program = r'"[A-Z]:\\[^"]*\\matchtest-check\.exe"' if ARGS.runner else "matchtest-check"
    command = f"\n      {program} {re.escape(option)} {re.escape(quoted)}\n"
    assert re.search(command, run.out), f"no {command!r} in the report:\n" + run.out


def choose(folder, name, option, shown, after):
    """--fix alone leaves the folder as it is; --fix=`option` converts `name` to `after`."""
    before = {n: folder.read(n) for n in (Q, T, V)}
    check(folder, "--fix", "--no-key").expect(
        1, f"{name}: не перекодирован: его буквы читаются и в", "Выберите её сами",
        absent=("тест готов", "перекодирован из"))
    for n in (Q, T, V):
        assert folder.read(n) == before[n], f"--fix alone changed {n}"
        assert not os.path.exists(folder.file(n + ".bak")), n + ".bak"
    result = check(folder, f"--fix={option}", "--no-key")
    result.expect(0, f"{name}: перекодирован из {shown} (как выбрано) в Windows-1251",
                  "тест готов")
    assert folder.read(name) == after, f"{name} after --fix={option}:\n{folder.read(name)}"
    return before[name]


@CASES.case
def two_readings_are_left_to_the_teacher(root):
    """Where two code pages read a file's bytes alike but for a few letters, the report shows
    both readings of the lines that differ and a command for each; --fix alone changes nothing,
    and the chosen --fix=... changes only the letters the readings differ in."""
    # Task texts in capitals in CP866 with one «Ё»: Mac Cyrillic puts А–Я at the same bytes.
    folder = Folder(root, SAMPLE)
    text = plain_quotes(folder.read(Q)).upper()
    folder.write(Q, text.encode("cp866"))
    run = check(folder, "--no-key")
    run.expect(1, "Вопросы.txt: буквы файла читаются по-разному в кодировках ",
               "«…ТЕЧЁТ.» в CP866 (DOS)", "«…ТЕЧрТ.» в Mac Cyrillic", absent=("тест готов",))
    assert_command(run, folder, "--fix=CP866")
    assert_command(run, folder, "--fix=MAC")
    original = choose(folder, Q, "CP866", "CP866 (DOS)", text.encode("cp1251"))
    agreed_letters_kept(original, folder.read(Q), "cp866", "mac_cyrillic")
    # The other reading chosen: only «Ё» is read otherwise.
    folder.write(Q, original)
    os.remove(folder.file(Q + ".bak"))
    check(folder, "--fix=MAC", "--no-key").expect(0, "перекодирован из Mac Cyrillic (как выбрано)")
    agreed_letters_kept(original, folder.read(Q), "cp866", "mac_cyrillic")
    shutil.rmtree(folder.path)

    # Options in small letters in Mac Cyrillic with one «я»: all other letters read alike in
    # Windows-1251, and the window would show «ливреЯ».
    folder = Folder(root, SAMPLE)
    options = plain_quotes(folder.read(V)).lower().replace("я", "а").replace("ё", "е")
    options = options.replace("несовершенный вид", "ливрея", 1)
    folder.write(V, options.encode("mac_cyrillic"))
    run = check(folder, "--no-key")
    run.expect(1, "варианты.txt: буквы файла читаются по-разному в кодировках Mac Cyrillic и "
                  "Windows-1251", "строка 1: «ливрея» в Mac Cyrillic или «ливреЯ» в Windows-1251",
               absent=("тест готов", "--fix=1251"))
    assert_command(run, folder, "--fix=MAC")
    original = choose(folder, V, "MAC", "Mac Cyrillic", options.encode("cp1251"))
    agreed_letters_kept(original, folder.read(V), "mac_cyrillic", "cp1251")
    shutil.rmtree(folder.path)


@CASES.case
def one_letter_options_follow_the_other_files(root):
    """Options of one letter each tell no code page by themselves: beside files in KOI8-R both
    readings are shown, --fix alone converts none of the files (the others' letters are what
    tells), and --fix=KOI8-R converts all three."""
    folder = Folder(root, SAMPLE)
    letters = "оёъьаеиыэюяу"
    lines = [letters[n % len(letters)] for n in range(36)]
    folder.write_lines(V, [line.encode("cp1251") for line in lines])
    wanted = {n: folder.read(n) for n in (Q, T, V)}
    for name in (Q, T, V):
        folder.write(name, plain_quotes(folder.read(name)).encode("koi8_r"))
        wanted[name] = plain_quotes(wanted[name]).encode("cp1251")
    run = check(folder, "--no-key")
    run.expect(1, "Вопросы.txt: файл, судя по частоте русских букв и их сочетаний, сохранён в "
                  "кодировке KOI8-R", "варианты.txt: буквы файла читаются по-разному в "
                  "кодировках KOI8-R и Windows-1251", "--fix=KOI8-R", absent=("тест готов",))
    choose(folder, V, "KOI8-R", "KOI8-R", wanted[V])
    for name in (Q, T):
        assert folder.read(name) == wanted[name], name


@CASES.case
def windows_1251_through_latin_1_into_utf_8(root):
    for name, codec in [(T, "latin-1"), (V, "cp1252")]:
        folder = Folder(root, SAMPLE)
        data = folder.read(name)
        folder.write(name, data.decode(codec, "replace").encode("utf-8"))
        run = check(folder)
        run.expect(1, f"Ошибка: {name}: файл сохранён в кодировке UTF-8, но русские буквы в нём "
                      "испорчены ещё до того: текст в Windows-1251 прочитали как "
                      "западноевропейский", "Верните русские буквы")
        fix(run, folder, fixed=[name]).expect(0, "тест готов")
        shutil.rmtree(folder.path)


@CASES.case
def dos_text_read_as_windows_1251_into_utf_8(root):
    """A DOS file opened as a Windows one and saved as UTF-8: the wrong Cyrillic letters."""
    folder = Folder(root, SAMPLE)
    text = plain_quotes(folder.read(Q))
    folder.write(Q, text.encode("cp866").decode("cp1251").encode("utf-8"))
    run = check(folder)
    run.expect(1, "Ошибка: Вопросы.txt: файл сохранён в кодировке UTF-8, но русские буквы в нём "
                  "испорчены ещё до того: текст в CP866 (DOS) прочитали как Windows-1251",
               " вместо «Определите вид глагола.»", "Верните русские буквы")
    fix(run, folder, fixed=[Q], after=text.encode("cp1251")).expect(
        0, "перекодирован из UTF-8 (текст в CP866 (DOS), прочитанный как Windows-1251)",
        "тест готов")


@CASES.case
def letters_lost_to_question_marks(root):
    folder = Folder(root, SAMPLE)
    folder.change_line(Q, 3, "???????? ??? ?????? ?? ????? ????????: -???? ??? -?????.")
    folder.write(T, "\r\n".join("\ufffd) " + "\ufffd" * 6 for _ in range(75)).encode("utf-8"))
    # Guillemets and a dash an editor could not save, in a line with letters.
    folder.change_line(V, 9, "роман ?Война и мир? ? книга")
    folder.change_line(V, 10, "Кто это? Что? Где?")
    run = check(folder)
    run.expect(1, "Вопросы.txt, строка 3: вместо русских букв здесь знаки «?»",
               "таблица.txt, строки 1–75: вместо русских букв здесь знаки «?» (или «�»)",
               "вернуть их из этого файла нельзя", "Возьмите тексты из прежней копии файла",
               "варианты.txt, строка 9: здесь знак «?» стоит там, где должны быть кавычки «», "
               "тире или знак №", "«роман ?Война и мир? ? книга»",
               absent=("начинается не с буквы", "варианты.txt, строка 10",
                       "варианты.txt, строки 9"))


@CASES.case
def fix_leaves_a_right_test_alone(root):
    folder = Folder(root, SAMPLE)
    for name in (Q, T):  # LF line ends are right too
        folder.write(name, folder.read(name).replace(b"\r\n", b"\n"))
    before = {name: folder.read(name) for name in (Q, T, V)}
    names = sorted(os.listdir(folder.path))
    check(folder, "--fix").expect(0, "Вопросы.txt: уже в Windows-1251, не изменён.",
                                  "тест готов")
    assert sorted(os.listdir(folder.path)) == names, os.listdir(folder.path)
    assert before == {name: folder.read(name) for name in (Q, T, V)}


@CASES.case
def fix_keeps_an_older_backup(root):
    folder = Folder(root, SAMPLE)
    folder.write(Q + ".bak", b"older")
    to_utf8(folder, Q)
    check(folder, "--fix").expect(0, "прежний файл сохранён как «Вопросы.txt.1.bak»")
    assert folder.read(Q + ".bak") == b"older"
    assert folder.read(Q) == SAMPLE_BYTES[Q]


@CASES.case
def fix_leaves_a_file_held_open_alone(root):
    """On Windows, a file an editor holds open cannot be replaced: --fix says so, converts the
    others, and leaves the held one as it was, with no backup beside it."""
    if not ARGS.runner:
        raise cases.Skip("only Windows lets a program hold a file against renaming")
    folder = Folder(root, SAMPLE)
    to_utf8(folder, T)
    to_utf8(folder, V)
    held = folder.read(T)
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                                    "win32"))
    import tools_test
    with tools_test.held_open(ARGS.runner, ARGS.probe, folder.file(T)):
        run = check(folder, "--fix")
    run.expect(1, "таблица.txt: не удалось записать новый файл: файл открыт в другой программе "
               "(закройте его там и повторите); файл оставлен как был")
    assert folder.read(T) == held, "the held file changed"
    assert not os.path.exists(folder.file(T + ".bak")), "a backup of the held file was left"
    assert folder.read(V) == SAMPLE_BYTES[V], "the other file was not converted"


@CASES.case
def nul_bytes(root):
    folder = Folder(root, SAMPLE)
    folder.change_line(V, 3, b"sl\x00itno")
    check(folder).expect(1, "варианты.txt, строка 3: в тексте есть нулевые байты")


@CASES.case
def lf_line_ends_are_as_good_as_cr_lf(root):
    folder = Folder(root, SAMPLE)
    for name in (Q, T, V):
        folder.write(name, folder.read(name).replace(b"\r\n", b"\n"))
    check(folder).expect(0, "тест готов")


# ---- the shape of the files
#
# These cases and those of the line rules below check the words of the report as the teacher
# reads them; the findings each fault gives, as data (file, rule, lines), are the rows of
# tests/authoring/FindingsTest.cpp, with the encodings' faults above.


@CASES.case
def short_items_file(root):
    folder = Folder(root, SAMPLE)
    folder.write_lines(T, folder.lines(T)[:57])
    check(folder).expect(1, "таблица.txt, строки 58–75: в файле 57 строк, а программа читает 75",
                         "задание 12: пункты В, Г, Д (строки 58–60)",
                         "задания 13–15: все пункты (строки 61–75)", "таблица.txt   57 строк из 75")


@CASES.case
def short_questions_and_options(root):
    folder = Folder(root, SAMPLE)
    folder.write_lines(Q, folder.lines(Q)[:14])
    folder.write_lines(V, folder.lines(V)[:30])
    check(folder).expect(1, "Вопросы.txt, строка 15: в файле 14 строк", "задание 15\n",
                         "варианты.txt, строки 31–36: в файле 30 строк",
                         "задание 13: вариант 3 (строка 31)",
                         "задания 14–15: все варианты (строки 32–36)")


@CASES.case
def the_guide_is_named_where_it_is(root):
    """Advice that sends the teacher to the guide names a file that is there to open."""
    folder = Folder(root, SAMPLE)
    folder.write_lines(V, folder.lines(V)[:30])
    out = check(folder).expect(1, "TEACHERS.md").out
    named = re.search(r"в (\S*TEACHERS\.md)", out)
    assert named and os.path.isabs(named[1]) and os.path.isfile(named[1]), \
        f"the guide named is not a file: {named and named[1]!r}\n--- report:\n{out}"


@CASES.case
def empty_file(root):
    folder = Folder(root, SAMPLE)
    folder.write(Q, b"")
    check(folder).expect(1, "Вопросы.txt, строки 1–15: файл пустой", "задания 1–15")


@CASES.case
def empty_lines_inside(root):
    folder = Folder(root, SAMPLE)
    folder.change_line(Q, 4, "")
    folder.change_line(T, 7, "Б) ")
    folder.change_line(V, 24, "   ")
    check(folder).expect(1, "Вопросы.txt, строка 4: пустые строки", "задание 4\n",
                         "таблица.txt, строка 7: у этих пунктов нет текста",
                         "задание 2: пункт Б (строка 7)", "задание 11: вариант 2 (строка 24)")


@CASES.case
def extra_lines_with_text(root):
    folder = Folder(root, SAMPLE)
    folder.write_lines(V, folder.lines(V) + [b"", b"one", b"two"])
    check(folder).expect(1, "варианты.txt, строки с 37: в файле больше строк, чем читает программа "
                            "(36): ещё 3, первая с текстом — строка 38",
                         "варианты.txt  36 строк из 36 (и ещё 3 после них)")


@CASES.case
def extra_empty_lines_are_only_noted(root):
    folder = Folder(root, SAMPLE)
    folder.write_lines(Q, folder.lines(Q) + [b"", b"  "])
    check(folder).expect(0, "К сведению: Вопросы.txt, строки с 16: в конце файла 2 пустые строки",
                         "тест готов")


# ---- the line rules


@CASES.case
def ctrl_z_cuts_an_entry(root):
    folder = Folder(root, SAMPLE)
    folder.change_line(T, 4, "Г) прыгнуть\x1a и бегать".encode("cp1251"))
    check(folder).expect(1, "таблица.txt, строка 4 (задание 1, пункт Г): в строке стоит знак "
                            "Ctrl-Z", "Останется: «Г) прыгнуть».")


@CASES.case
def ctrl_z_after_the_last_line_is_harmless(root):
    folder = Folder(root, SAMPLE)
    folder.write(V, folder.read(V) + b"\x1a")
    check(folder).expect(0, "тест готов")


@CASES.case
def lone_cr_is_dropped(root):
    folder = Folder(root, SAMPLE)
    folder.change_line(V, 12, b"\xc5\xe2\xf0\xe0\r\xe7\xe8\xff")  # "Евра\rзия"
    check(folder).expect(1, "варианты.txt, строка 12 (задание 6, вариант 1): в строке одиночный "
                            "знак CR", "«Евразия»")


@CASES.case
def lines_ended_by_cr_alone(root):
    folder = Folder(root, SAMPLE)
    folder.write(T, folder.read(T).replace(b"\r\n", b"\r"))
    run = check(folder)
    run.expect(1, "таблица.txt, строка 1 (задание 1, пункт А): строки файла разделены одним "
                  "знаком CR", "склеенную из всех (в ней 75 знаков CR)",
               "Замените концы строк на CR LF", "найдено ошибок: 1",
               absent=("Допишите недостающие строки",))
    fix(run, folder, fixed=[T], kept=[Q, V]).expect(0, "тест готов")


@CASES.case
def items_shifted_by_a_lost_line(root):
    folder = Folder(root, SAMPLE)
    lines = folder.lines(T)
    del lines[11]  # task 3's item Б: every later item moves up a line
    folder.write_lines(T, lines + [lines[-1]])
    check(folder).expect(1, "таблица.txt, строки 12–74: буквы пунктов сдвинуты: в строке 12 стоит "
                            "«В) » вместо «Б) », и так до строки 74",
                         "до строки 12 пропущен пункт",
                         "его место — строка 12 (задание 3, пункт Б)",
                         absent=("строка 13 (задание 3, пункт В): пункт начинается",))


@CASES.case
def items_shifted_by_an_extra_line(root):
    folder = Folder(root, SAMPLE)
    lines = folder.lines(T)
    folder.write_lines(T, lines[:20] + [lines[19]] + lines[20:])
    check(folder).expect(1, "таблица.txt, строки 21–75: буквы пунктов сдвинуты: в строке 21 стоит "
                            "«Д) » вместо «А) »", "Удалите лишнюю строку выше строки 21",
                         "строки с 76: в файле больше строк")


@CASES.case
def item_with_another_letter(root):
    folder = Folder(root, SAMPLE)
    folder.change_line(T, 12, "В) Нам пора собира.. в дорогу.")
    check(folder).expect(1, "таблица.txt, строка 12 (задание 3, пункт Б): пункт начинается не с "
                            "буквы «Б) », а с «В) ", "Здесь стоит буква В",
                         absent=("сдвинуты",))


@CASES.case
def item_with_a_latin_letter(root):
    folder = Folder(root, SAMPLE)
    folder.change_line(T, 1, b"A) \xf7\xe8\xf2\xe0\xf2\xfc")  # Latin "A) читать"
    check(folder).expect(1, "строка 1 (задание 1, пункт А): пункт начинается не с буквы «А) »",
                         "латинская")


@CASES.case
def item_without_its_letter(root):
    folder = Folder(root, SAMPLE)
    folder.change_line(T, 10, "(не)знать")
    check(folder).expect(1, "строка 10 (задание 2, пункт Д): пункт начинается не с буквы «Д) », "
                            "а с «(не)знать»")


@CASES.case
def lone_ampersand(root):
    folder = Folder(root, SAMPLE)
    folder.change_line(Q, 5, "Соотнесите произведение & автора.")
    folder.change_line(T, 21, "А) «Капитанская && дочка»")
    check(folder).expect(1, "Вопросы.txt, строка 5 (задание 5): в тексте одиночный знак «&»",
                         absent=("таблица.txt, строка 21",))


@CASES.case
def same_options_in_a_task(root):
    folder = Folder(root, SAMPLE)
    folder.change_line(V, 8, folder.lines(V)[6])
    check(folder).expect(1, "варианты.txt, строки 7–8: у задания 4 одинаковые варианты "
                            "«1-е склонение»")


# ---- texts that do not fit the window


LONG = "очень длинный текст, который не помещается в поле окна целиком " * 10


@CASES.case
def question_cut_off(root):
    folder = Folder(root, SAMPLE)
    folder.change_line(Q, 2, LONG)
    check(folder).expect(1, "Вопросы.txt, строка 2 (задание 2): текст задания не помещается в своё "
                            "поле окна (841×49 пикс.", "конец обрежется")


@CASES.case
def item_cut_off_in_the_shorter_label(root):
    # Three lines fit the item labels of 41 pixels but not the one of 33 (item Б).
    folder = Folder(root, SAMPLE)
    three_lines = "А) " + "слово " * 28
    folder.change_line(T, 1, three_lines)
    folder.change_line(T, 2, "Б" + three_lines[1:])
    check(folder).expect(1, "таблица.txt, строка 2 (задание 1, пункт Б): пункт не помещается в "
                            "своё поле окна (401×33 пикс.", "занимает 3 строки, а видно 2",
                         absent=("строка 1 (задание 1, пункт А): пункт не помещается",))


@CASES.case
def word_wider_than_the_label(root):
    folder = Folder(root, SAMPLE)
    folder.change_line(T, 6, "А) " + "ы" * 120)
    check(folder).expect(1, "строка 6 (задание 2, пункт А): пункт не помещается",
                         "слово шире поля")


@CASES.case
def option_wider_than_its_list(root):
    folder = Folder(root, SAMPLE)
    folder.change_line(V, 20, "I спряжение, потому что окончание ударное")
    check(folder).expect(1, "варианты.txt, строка 20 (задание 10, вариант 1): вариант шире поля "
                            "выбора", "Сократите вариант примерно до ")


# ---- what the window shows wrongly, and advice that fixes it
#
# Each case breaks the sample as an author would, expects the exit status and the facts the
# report must name (and what it must not say), then does what the advice says (`fix`, or the
# commands the report gives when `fix` is "commands") and expects the test ready.


def each_line(name, change):
    """The file with `change(n, line)` applied to each of its lines (1-based)."""
    def apply(folder):
        folder.write_lines(name, [change(n, line) for n, line in
                                  enumerate(folder.lines(name), 1)])
    return apply


def with_lines(name, change):
    """The file's lines replaced by `change(lines)`."""
    def apply(folder):
        folder.write_lines(name, change(folder.lines(name)))
    return apply


def tasks_of(lines, counts):
    """The lines cut into tasks of `counts` lines each."""
    out, at = [], 0
    for count in counts:
        out.append(lines[at:at + count])
        at += count
    return out


OPTION_COUNTS = None  # the program's own, from its table (tests/tables.py)


def blanks_between_tasks():
    """The lines of the options' file that blank lines put after each task take, among the 36
    read."""
    out, at = [], 0
    for count in OPTION_COUNTS[:-1]:
        at += count + 1
        out.append(at)
    return ", ".join(str(n) for n in out if n <= sum(OPTION_COUNTS))
HEADER = "Задание {}".encode("cp1251")


def swap(a, b):
    def apply(folder):
        os.rename(folder.file(a), folder.file("x"))
        os.rename(folder.file(b), folder.file(a))
        os.rename(folder.file("x"), folder.file(b))
    return apply


def word_document(folder):
    with zipfile.ZipFile(folder.file(Q), "w") as document:
        document.writestr("[Content_Types].xml", "<Types/>")
        document.writestr("word/document.xml", "<w:document/>")


def in_subfolder(folder):
    os.mkdir(folder.file("тест"))
    for name in (Q, T, V):
        os.rename(folder.file(name), os.path.join(folder.file("тест"), name))


def out_of_subfolder(folder):
    for name in (Q, T, V):
        os.rename(os.path.join(folder.file("тест"), name), folder.file(name))


ADVICE = [
    # name, break, exit status, facts, absent, fix
    ("control_characters",
     [each_line(Q, lambda n, l: l[:6] + b"\x1b" + l[6:] if n == 3 else l),
      each_line(T, lambda n, l: l + b"\x07" if n == 4 else l),
      each_line(V, lambda n, l: b"\x7f" + l if n == 5 else l + b"\x98" if n == 6 else l)],
     1, ["Вопросы.txt, строка 3 (задание 3): в тексте управляющий знак ESC (байт 27, 7-й знак",
         "таблица.txt, строка 4 (задание 1, пункт Г): в тексте управляющий знак BEL (байт 7",
         "варианты.txt, строка 5 (задание 3, вариант 1): в тексте управляющий знак DEL (байт 127, "
         "1-й знак", "Удалите этот знак: он стоит в самом начале строки",
         "варианты.txt, строка 6 (задание 3, вариант 2): в тексте управляющий знак 0x98",
         "квадратик", "найдено ошибок: 4"], [],
     [each_line(name, lambda n, l: bytes(b for b in l if b not in (7, 27, 127, 0x98)))
      for name in (Q, T, V)]),
    ("tabs_are_gaps",
     [each_line(V, lambda n, l: b"\t" + l if n == 5 else l),
      each_line(Q, lambda n, l: l.replace(b" ", b"\t", 1) if n == 2 else l)],
     1, ["варианты.txt, строка 5 (задание 3, вариант 1): в тексте знак табуляции (Tab, 1-й знак",
         "Вопросы.txt, строка 2 (задание 2): в тексте знак табуляции",
         "пропуском до следующей позиции табуляции", "Замените знаки табуляции в этой строке "
         "пробелами", "найдено ошибок: 2"], ["Сократите вариант"],
     [each_line(name, lambda n, l: l.replace(b"\t", b" ")) for name in (Q, V)]),
    ("blank_lines_between_tasks",
     [with_lines(V, lambda lines: [l for task in tasks_of(lines, OPTION_COUNTS)
                                   for l in task + [b""]][:-1])],
     1, [lambda: f"варианты.txt, строки {blanks_between_tasks()}: пустые строки между записями",
         "Удалите пустые строки между записями", "сдвинутые вниз лишними строками выше"],
     ["Впишите тексты"],
     [with_lines(V, lambda lines: [l for l in lines if l])]),
    ("headers_in_the_items",
     [with_lines(T, lambda lines: [l for t in range(15)
                                   for l in [HEADER.replace(b"{}", str(t + 1).encode())]
                                   + lines[5 * t:5 * t + 5]])],
     1, ["таблица.txt, строки 1, 7, 13, 19, 25, 31, 37, 43, 49, 55, 61, 67, 73: это заголовки, а "
         "не пункты (например, «Задание 1»)", "Удалите эти строки", "найдено ошибок: 2"],
     ["Начните строку с"],
     [with_lines(T, lambda lines: [l for l in lines if not l.startswith(HEADER[:7])])]),
    ("a_word_document_named_txt", [word_document],
     1, ["Вопросы.txt: это не простой текст, а документ Word (.docx)",
         "«Обычный текст (*.txt)», кодировка «Кириллица (Windows)»"], ["нулевые байты"],
     [lambda folder: shutil.copy(os.path.join(SAMPLE, Q), folder.file(Q))]),
    ("files_in_a_subfolder", [in_subfolder],
     2, ["файл «Вопросы.txt» есть во вложенной папке", "тест»: программа ищет файлы прямо",
         "Запускайте программу из папки"], ["Положите в папку файл"], [out_of_subfolder]),
    ("items_and_options_swapped", [swap(T, V)],
     1, ["файлы «таблица.txt» и «варианты.txt», похоже, перепутаны",
         "Поменяйте имена этих двух файлов местами", "найдено ошибок: 1"],
     ["Начните строку с", "шире поля"], [swap(T, V)]),
    # The questions' file is told from the others by its number of lines.
    ("questions_and_items_swapped", [swap(Q, T)],
     1, ["файлы «Вопросы.txt» и «таблица.txt», похоже, перепутаны",
         "в «Вопросы.txt» 75 строк с буквами пунктов — это пункты, их место в «таблица.txt»",
         "в «таблица.txt» 15 строк — это тексты заданий, их место в «Вопросы.txt»",
         "«Вопросы.txt» → «x.txt», «таблица.txt» → «Вопросы.txt», «x.txt» → «таблица.txt»",
         "найдено ошибок: 1"], ["Сократите", "шире поля", "не помещается"], [swap(Q, T)]),
    ("questions_and_options_swapped", [swap(Q, V)],
     1, ["файлы «Вопросы.txt» и «варианты.txt», похоже, перепутаны",
         "в «Вопросы.txt» 36 строк — это варианты, их место в «варианты.txt»",
         "в «варианты.txt» 15 строк — это тексты заданий", "найдено ошибок: 1"],
     ["Сократите", "шире поля", "не помещается"], [swap(Q, V)]),
    ("all_three_files_under_each_others_names", [swap(Q, T), swap(T, V)],
     1, ["файлы «Вопросы.txt», «таблица.txt» и «варианты.txt», похоже, перепутаны",
         "«Вопросы.txt» → «x.txt», «варианты.txt» → «Вопросы.txt», «таблица.txt» → "
         "«варианты.txt», «x.txt» → «таблица.txt»", "найдено ошибок: 1"],
     ["Сократите", "шире поля", "не помещается"], [swap(T, V), swap(Q, T)]),
    ("a_line_missing_in_the_middle", [with_lines(V, lambda lines: lines[:9] + lines[10:])],
     1, ["варианты.txt, строка 36: в файле 35 строк",
         "Пропущенная строка может быть где угодно", "задания с их текстами",
         "  5: «Соотнесите произведение и его…» | «А) «Капитанская доч…» | «Л. Н. Толстой» / "
         "«Евразия»"], [],
     [with_lines(V, lambda lines: lines[:9] + [open(os.path.join(SAMPLE, V), "rb").read()
                                               .split(b"\r\n")[9]] + lines[9:])]),
    # The tasks at a glance show a file in another code page as it was written, or the teacher
    # could not tell which task is which.
    ("a_line_missing_while_the_questions_are_in_koi8",
     [each_line(Q, lambda n, l: plain_quotes(l).encode("koi8_r")),
      with_lines(V, lambda lines: lines[:9] + lines[10:])],
     1, ["Вопросы.txt: файл, судя по частоте русских букв и их сочетаний, сохранён в кодировке "
         "KOI8-R", "варианты.txt, строка 36: в файле 35 строк",
         "  5: «Соотнесите произведение и его…» | «А) «Капитанская доч…» | «Л. Н. Толстой» / "
         "«Евразия»"], ["  5: «уППФОЕУЙФЕ"],
     [lambda folder: shutil.copy(os.path.join(SAMPLE, Q), folder.file(Q)),
      with_lines(V, lambda lines: lines[:9] + [open(os.path.join(SAMPLE, V), "rb").read()
                                               .split(b"\r\n")[9]] + lines[9:])]),
]


def advice_case(breaks, code, facts, absent, fixes):
    def run_case(root):
        folder = Folder(root, SAMPLE)
        for apply in breaks:
            apply(folder)
        check(folder).expect(code, *[f() if callable(f) else f for f in facts], absent=absent)
        for apply in fixes:
            apply(folder)
        check(folder, "--no-key").expect(0, "тест готов")
    return run_case


for name, *rest in ADVICE:
    CASES.add(name, advice_case(*rest))


@CASES.case
def a_command_for_a_folder_whose_name_begins_with_a_dash(root):
    """The commands of the report stand alone on their lines and take "-..." as a path."""
    folder = Folder(root, SAMPLE)
    dashed = os.path.join(root, "-тест")
    os.rename(folder.path, dashed)
    folder.path = dashed
    folder.write(T, folder.read(T).replace(b"\r\n", b"\r"))
    run = Run(["--", "-тест"], cwd=root).expect(1, "строки файла разделены одним знаком CR",
                                                 "      matchtest-check --fix './-тест'\n")
    assert all(not c.endswith(".") for c in commands(run)), commands(run)
    repair(run, folder, cwd=root).expect(0, "тест готов")


@CASES.case
def denied_file_and_folder(root):
    """A file the program may not read gets the file's right to be read; a folder it may not
    enter gets the folder's, and a test's folder inside one it may not enter gets that one's;
    the commands given let it read them."""
    if os.geteuid() == 0 and shutil.which("runuser") is None:
        raise cases.Skip("run as root without runuser: nothing can be denied")
    os.chmod(root, 0o755)
    locked, denied = Folder(root, SAMPLE), Folder(os.path.join(root, "other"), SAMPLE)
    closed = os.path.join(root, "closed")
    behind = Folder(closed, SAMPLE)
    os.chmod(os.path.dirname(denied.path), 0o755)
    os.chmod(denied.file(V), 0o600)
    os.chmod(locked.path, 0o700)
    if os.geteuid() == 0:  # as someone the modes hold for
        for path in (locked.path, denied.file(V), closed):
            os.chown(path, 0, 0)
        os.chmod(closed, 0o700)
        user = ["runuser", "-u", "nobody", "--"]
        # A clone in a folder of root's alone (mktemp -d makes one) keeps the checker itself
        # from that user: then nothing here can be shown.
        if subprocess.run(user + [ARGS.checker, "--version"], capture_output=True,
                          timeout=60).returncode != 0:
            raise cases.Skip("the user nobody cannot run the checker where it was built")
    else:
        os.chmod(denied.file(V), 0o200)
        os.chmod(locked.path, 0o600)  # no right to enter it
        os.chmod(closed, 0o600)
        user = []
    def run(folder):
        result = subprocess.run(user + [ARGS.checker, "--no-key", folder.path],
                                capture_output=True, timeout=60,
                                env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        return types.SimpleNamespace(code=result.returncode, out=result.stdout.decode("utf-8"))

    for folder, wanted in ((locked, f"chmod a+rx '{locked.path}'"),
                           (denied, f"chmod a+r '{denied.file(V)}'")):
        denied_run = run(folder)
        assert denied_run.code == 2 and "«File access denied.»" in denied_run.out, denied_run.out
        given = commands(denied_run)
        assert given and set(given) == {wanted}, denied_run.out
        subprocess.run(["sh", "-c", wanted], check=True)
    # The folder that blocks is named, not the test's own, which could be entered.
    behind_run = run(behind)
    wanted = f"chmod a+x '{closed}'"
    assert behind_run.code == 2 and f"«{closed}»" in behind_run.out, behind_run.out
    assert commands(behind_run) == [wanted], behind_run.out
    subprocess.run(["sh", "-c", wanted], check=True)
    for folder in (locked, denied, behind):
        assert run(folder).code == 0, run(folder).out


@CASES.case
def huge_texts_do_not_fit(root):
    """Megabytes in one option or one word are measured and found too wide."""
    folder = Folder(root, SAMPLE)
    folder.change_line(V, 1, "жидкое " * ((6 << 20) // 7))
    folder.change_line(Q, 2, "ж" * (4 << 20))
    check(folder, "--no-key").expect(1, "варианты.txt, строка 1 (задание 1, вариант 1): вариант "
                                        "шире поля выбора: ему нужно больше ",
                                     "Вопросы.txt, строка 2 (задание 2): текст задания не "
                                     "помещается", "слово шире поля")


@CASES.case
def near_the_limit_on_another_machines_font(root):
    """Without the face the window asks for, the texts near the limit are notes, not errors."""
    # The system's font folders but Liberation's. (A <rejectfont> in a configuration that
    # includes the system's own does not hide the face from Qt 6.8, as it did from 6.4.)
    folders = sorted(folder for folder in glob.glob("/usr/share/fonts/*/*")
                     if os.path.isdir(folder) and "liberation" not in folder.lower())
    conf = os.path.join(root, "fonts.conf")
    with open(conf, "w") as f:
        f.write('<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>'
                + "".join(f"<dir>{folder}</dir>" for folder in folders)
                + f"<cachedir>{os.path.join(root, 'font-cache')}</cachedir></fontconfig>")
    run = Run(["--no-key", Folder(root, SAMPLE).path], env={"FONTCONFIG_FILE": conf})
    run.expect(0, "тест готов", "К сведению: шрифта «Liberation Sans», которым окно программы "
                                "показывает тексты, на этой машине нет", absent=("Ошибка",))
    assert run.out.count("шрифта «Liberation Sans»") == 1, run.out


@CASES.case
def guide_gives_the_programs_key(root):
    """The teacher's guide's key table holds the lines that the checker takes from the key."""
    guide = os.path.join(ARGS.examples, os.pardir, "docs", "TEACHERS.md")
    with open(guide, encoding="utf-8") as f:
        rows = [line.split("|")[1:-1] for line in f if line.startswith("| ")]
    table = {int(r[0]): [int(c) for c in r[4:9]] for r in rows if r[0].strip().isdigit()
             and len(r) == 9}
    run = check(Folder(root, SAMPLE))
    key, task = {}, 0
    for line in run.out.splitlines():
        if line.startswith("Задание "):
            task = int(line.split()[1].rstrip(":"))
        elif " → строка " in line:
            key.setdefault(task, []).append(int(line.split(" → строка ")[1].split()[0]))
    assert len(key) == 15 and table == key, f"guide {table}\nchecker {key}"


# ---- the command line


@CASES.case
def help_and_version(root):
    Run(["--help"]).expect(0, "Использование: matchtest-check", "--no-key")
    Run(["--version"]).expect(0, f"matchtest-check {ARGS.version}\n")
    Run(["--frobnicate"]).expect(3)
    Run(["a", "b", "c"]).expect(3)


@CASES.case
def current_folder_by_default(root):
    folder = Folder(root, SAMPLE)
    Run([], cwd=folder.path).expect(0, "Проверка теста в папке «.»", "тест готов")


@CASES.case
def writes_nothing_for_a_user_without_a_usable_home(root):
    """With no runtime folder, and a home that is missing or that others may read, the checker
    makes no folder in the temporary folder (nor anywhere) and says nothing about it. As root
    it runs as a user of its own (uid 65534)."""
    folder = Folder(root, SAMPLE)
    os.chmod(root, 0o755)
    as_user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] \
        if os.geteuid() == 0 else []
    for home in ("missing", "shared"):
        base = os.path.join(root, home)
        tmp, home_folder = os.path.join(base, "tmp"), os.path.join(base, "home")
        for made in (base, tmp, home_folder):
            os.mkdir(made, 0o755)
            if as_user:
                os.chown(made, 65534, 65534)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("XDG_", "DBUS_", "QT_", "DISPLAY", "WAYLAND", "HOME"))}
        env["TMPDIR"] = tmp
        if home == "shared":
            env["HOME"] = home_folder
        result = subprocess.run(as_user + [ARGS.checker, folder.path], env=env,
                                capture_output=True, timeout=60)
        problems = []
        if result.returncode != 0:
            problems.append(f"exit code {result.returncode}")
        if result.stderr:
            problems.append(f"stderr: {result.stderr.decode(errors='replace')!r}")
        for watched in (tmp, home_folder):
            if os.listdir(watched):
                problems.append(f"made in {watched}: {os.listdir(watched)}")
        if problems:
            raise AssertionError(f"home {home}: " + "; ".join(problems))


# ---- what the report can't do to the terminal, and failures that say so

# What no outside text may put on the terminal as it is: escape and other control characters,
# C1 controls in UTF-8 (U+0080 to U+009F; a terminal may take U+009B for CSI), bidirectional
# controls and the line separator.
RAW = [b"\x1b", b"\x07", b"\x08", b"\x0d", b"\x7f"] + [bytes([0xC2, c]) for c in range(0x80, 0xA0)] \
    + ["\u202e".encode(), "\u2066".encode(), "\u200f".encode(), "\u2028".encode()]


def run_raw(args, cwd=None, env=None, **options):
    """The checker's exit status, standard output and standard error, as bytes."""
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
    environment.update(env or {})
    result = subprocess.run([ARGS.checker] + args, cwd=cwd, env=environment,
                            capture_output=True, timeout=120, **options)
    return result.returncode, result.stdout, result.stderr


@CASES.case
def a_test_compared_with_its_description(root):
    """An option lost in the middle and one added at the end read as a ready test; with the
    description it was made from, the checker names both lines, and nothing for the sample."""
    description = os.path.join(SAMPLE, "описание.txt")
    check(Folder(root, SAMPLE), "--no-key").expect(0, "тест готов")
    run = Run(["--no-key", os.path.join(root, "test"), description])
    run.expect(0, "тест готов, ошибок нет", absent=("описани",))
    os.mkdir(os.path.join(root, "changed"))
    folder = Folder(os.path.join(root, "changed"), SAMPLE)
    lines = folder.lines(V)
    folder.write_lines(V, lines[:9] + lines[10:] + ["лишний".encode("cp1251")])
    check(folder, "--no-key").expect(0, "тест готов")
    Run(["--no-key", folder.path, description]).expect(
        1, "варианты.txt, строка 10 (задание 5, вариант 1): здесь нет строки описания "
           "«А. С. Пушкин» (строка 34 описания, ответ): всё, что ниже, стоит на строку выше",
        "варианты.txt, строка 36 (задание 15, вариант 3): этой строки нет в описании: «лишний».",
        "тест отличается от описания «описание.txt» в 2 строках", " --force ",
        "найдено ошибок: 2")
    Run(["--no-key", folder.path, os.path.join(root, "нет.txt")]).expect(
        2, "не читается: такого файла нет")


@CASES.case
def a_fix_that_cannot_write_says_why_in_russian(root):
    """--fix onto a disk that takes no more (a file size limit): the system's reason in the
    report's words, not in the system's English, and the file left as it was."""
    if ARGS.runner:
        raise cases.Skip("the limit is a Linux process's")
    folder = Folder(root, SAMPLE)
    to_utf8(folder, V)
    before = folder.read(V)

    def limited():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (100, 100))

    code, out, _ = run_raw(["--fix", "--no-key", folder.path], preexec_fn=limited)
    text = out.decode("utf-8")
    assert "варианты.txt: не удалось записать новый файл: файл слишком большой для этого " \
           "носителя; файл оставлен как был." in text, text
    assert not re.search("[A-Za-z]{4,} error", text), text
    assert folder.read(V) == before and code == 1, (code, text)


def sample_in(root, name):
    """The sample's files in a folder of the given name (bytes or text) under root."""
    path = os.path.join(os.fsencode(root), os.fsencode(name))
    os.mkdir(path)
    for data in (Q, T, V):
        shutil.copy(os.path.join(SAMPLE, data), os.path.join(path, os.fsencode(data)))
    return path


@CASES.case
def outside_text_reaches_the_terminal_only_as_visible_marks(root):
    """Control characters, escape sequences, C1 and bidirectional controls from a data file,
    a file's and the folder's name and an unknown option are shown as marks, never raw."""
    evil = Folder(root, SAMPLE)
    evil.change_line(Q, 3, b"Evil \x1b]52;c;aGVsbG8=\x07 \x1b[2J \x98 \x08end")
    os.mkdir(os.path.join(root, "r"))
    renamed = Folder(os.path.join(root, "r"), SAMPLE)
    os.rename(renamed.file(T), renamed.file("таблица.txt\x1b[2J\u202e"))
    named = sample_in(root, "t\x1b]0;HACKED\x07\u202eexe.\u2066x")
    table = [
        # what, arguments, exit status, stream, the marks it must show
        ("data file", [evil.path], 1, 1,
         ["␛]52;c;aGVsbG8=␇ ␛[2J <U+0098> ␈end"]),
        ("file name", ["--no-key", renamed.path], 2, 1, ["рядом есть «таблица.txt␛[2J<U+202E>»"]),
        ("folder name", ["--no-key", named], 0, 1, ["t␛]0;HACKED␇<U+202E>exe.<U+2066>x»"]),
        ("option", ["--x\x1b[31m\u202e", named], 3, 2, ["«--x␛[31m<U+202E>»"]),
    ]
    check_ = cases.Check()
    for what, args, code, stream, marks in table:
        result = run_raw([os.fsdecode(a) if isinstance(a, bytes) else a for a in args])
        check_.equal(f"{what}: exit status", result[0], code)
        text = result[stream].decode("utf-8", errors="replace")
        for mark in marks:
            check_.true(f"{what}: {mark!r} not shown:\n{text}", mark in text)
        for out in result[1:]:
            for raw in RAW:
                check_.true(f"{what}: {raw!r} written raw", raw not in out)
    check_.done()


@CASES.case
def a_name_with_line_breaks_cannot_forge_the_verdict(root):
    """A folder named so that its name ends in a verdict of its own: the name stays on its
    line, and the one verdict is the checker's."""
    forged = "a\nИтог: тест готов, ошибок нет.\r\nИтог: тест готов, ошибок нет."
    folder = sample_in(root, forged)
    os.remove(os.path.join(folder, os.fsencode(Q)))
    code, out, _ = run_raw(["--no-key", os.fsdecode(folder)])
    text = out.decode("utf-8")
    verdicts = [line for line in text.splitlines() if line.startswith("Итог")]
    assert code == 2, f"exit status {code}:\n{text}"
    assert verdicts == ["Итог: тест не готов — программа не сможет прочитать файлы "
                        "(найдено ошибок: 1)."], text
    assert "«" + os.path.join(root, "a␊Итог: тест готов, ошибок нет.␍␊Итог") in text, text


@CASES.case
def an_extension_with_line_breaks_cannot_forge_the_verdict(root):
    """A file beside the test named as a data file with another extension that ends in a
    verdict: the extension is quoted as every outside text is, and stays on its line."""
    folder = Folder(root, SAMPLE)
    os.rename(folder.file(Q), folder.file("Вопросы.rtf\nИтог: тест готов, ошибок нет."))
    run = check(folder, "--no-key").expect(2, "другое расширение («.rtf␊Итог: тест готов")
    verdicts = [line for line in run.out.splitlines() if line.startswith("Итог")]
    assert len(verdicts) == 1 and "не готов" in verdicts[0], run.out


@CASES.case
def the_report_is_in_the_terminals_encoding(root):
    """Each locale's code set gets its own bytes (the locale need not be installed); one that
    can't show Russian gets UTF-8."""
    folder = Folder(root, SAMPLE)
    check_ = cases.Check()
    for locale, codec in [("ru_RU.UTF-8", "utf-8"), ("ru_RU.CP1251", "cp1251"),
                          ("ru_RU.KOI8-R", "koi8_r"), ("ru_RU.IBM866", "cp866"),
                          ("ru_RU.ISO-8859-5", "iso8859_5"), ("C", "utf-8"), ("POSIX", "utf-8")]:
        code, out, _ = run_raw(["--no-key", folder.path], env={"LC_ALL": locale})
        check_.equal(f"{locale}: exit status", code, 0)
        try:
            text = out.decode(codec)
        except UnicodeDecodeError as error:
            check_.true(f"{locale}: not {codec}: {error}", False)
            continue
        for wanted in ("Вопросы.txt   15 строк из 15", "Итог: тест готов, ошибок нет."):
            check_.true(f"{locale}: {wanted!r} not in the {codec} report:\n{text}", wanted in text)
    check_.done()


def close_stdout():
    os.close(1)


def ignore_sigpipe():
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)


@CASES.case
def a_failed_write_is_said_and_ends_with_status_2(root):
    """A full disk, a closed output, a reader that has gone while SIGPIPE is ignored."""
    folder = Folder(root, SAMPLE)
    check_ = cases.Check()
    reader, writer = os.pipe()
    os.close(reader)
    with open("/dev/full", "wb") as full:
        table = [("full disk", {"stdout": full}, "на диске нет места"),
                 ("closed output", {"stdout": subprocess.DEVNULL, "preexec_fn": close_stdout},
                  "вывод закрыт"),
                 ("reader gone", {"stdout": writer, "preexec_fn": ignore_sigpipe},
                  "программа, читавшая вывод, закрыла его")]
        for what, options, message in table:
            result = subprocess.run([ARGS.checker, folder.path], stderr=subprocess.PIPE,
                                    timeout=60, **options)
            err = result.stderr.decode("utf-8")
            check_.equal(f"{what}: exit status", result.returncode, 2)
            check_.equal(f"{what}: standard error", err,
                         f"matchtest-check: отчёт не записан: {message}\n")
    os.close(writer)
    check_.done()


@CASES.case
def out_of_memory_is_said_never_a_crash(root):
    """An option longer than the memory left, while reading it and after: «не хватает
    памяти», status 2."""
    # AddressSanitizer reserves its shadow memory at start, far more than these limits, and its
    # operator new ends the program when memory runs out instead of throwing std::bad_alloc:
    # a sanitized checker can't show how the checker meets the end of its memory.
    if os.environ.get("MATCHTEST_SANITIZED"):
        raise cases.Skip("AddressSanitizer needs more memory than the limits leave")
    folder = Folder(root, SAMPLE)
    lines = folder.lines(V)
    lines[2] = b"a" * (96 << 20)
    folder.write_lines(V, lines)
    for limit in (64, 160):  # less than the line, and enough for it but not for more
        def cap(limit=limit):
            resource.setrlimit(resource.RLIMIT_DATA, (limit << 20, limit << 20))
        code, out, err = run_raw(["--no-key", folder.path], preexec_fn=cap)
        assert (code, err.decode("utf-8")) == (2, "matchtest-check: не хватает памяти\n"), \
            f"{limit} MiB: exit status {code}, standard error {err!r}"


@CASES.case
def failures_that_say_what_they_are(root):
    """An empty QT_QPA_PLATFORM is as good as none; a path longer than the system takes is too
    long, not missing."""
    folder = Folder(root, SAMPLE)
    code, out, err = run_raw(["--no-key", folder.path], env={"QT_QPA_PLATFORM": ""})
    assert code == 0 and "Итог: тест готов" in out.decode(), (code, out, err)
    for path, why in [("/tmp/" + "a" * 300, "длиной 300 байт, а система принимает не больше 255"),
                      ("/" + "b/" * 2100, "в нём 4201 байт, а система принимает не больше 4095")]:
        code, out, _ = run_raw([path])
        text = out.decode()
        assert code == 2 and "слишком длинный: " in text and why in text, (code, text)
        assert "не найдена" not in text, text


def run(case, args):
    global ARGS, SAMPLE, TEMPLATE, SAMPLE_BYTES, ENCODING, OPTION_COUNTS
    ARGS = args
    OPTION_COUNTS = tables.Tables(args.tables, [args.runner] if args.runner else []).option_counts
    ENCODING = "utf-8"
    if args.runner:
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                                        "win32"))
        from tools_test import console_encoding
        ENCODING = console_encoding()
    SAMPLE = os.path.join(args.examples, "sample")
    TEMPLATE = os.path.join(args.examples, "template")
    SAMPLE_BYTES = {}
    for name in (Q, T, V):
        with open(os.path.join(SAMPLE, name), "rb") as f:
            SAMPLE_BYTES[name] = f.read()
    with tempfile.TemporaryDirectory() as root:
        case.function(root)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description="The authoring checker's cases.")
    parser.add_argument("--checker", required=True)
    parser.add_argument("--tables", required=True, help="the quiz_tables helper")
    parser.add_argument("--examples", required=True)
    parser.add_argument("--version", default="")
    parser.add_argument("--runner", default="", help="what runs the checker (Wine for an .exe)")
    parser.add_argument("--probe", default="", help="window_probe.exe, with --runner")
    sys.exit(CASES.main(run, parser))
