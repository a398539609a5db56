#!/usr/bin/env python3
"""False alarms and misses of the checker's encoding verdicts, by text shape.

Builds tests from Cyrillic texts that ship in Debian packages (the Russian manual pages of
manpages-ru; Ukrainian and Serbian manual pages and the Belarusian, Bulgarian, Macedonian,
Serbian and Ukrainian translations in /usr/share/locale), in several shapes: sentences, the
same in small letters and in capitals, one-letter options, abbreviations, and other Cyrillic
languages. Each test's three files are saved in each Cyrillic code page, matchtest-check runs
on each folder, and its verdict on each file is counted: a Windows-1251 file named another code
page (or put in doubt) is a false alarm; a file in another code page called Windows-1251 is a
miss, named wrongly a wrong verdict, and put in doubt between its code page and another one a
choice left to the teacher. The Russian translations in /usr/share/locale are not used: the
checker's letter pairs were counted over texts of that kind.

    python3 bench/encodings.py --checker build/bench/checker/matchtest-check [--tests 200]
        [--seed 1] [--jobs 6] [--keep DIR] [--markdown]

Needs manpages-ru (apt-get install manpages-ru). The corpus is built afresh on every run and not
kept, unless --keep names a folder for the tests.
"""

import argparse
import concurrent.futures
import gettext
import glob
import gzip
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

CODE_PAGES = [("Windows-1251", "cp1251"), ("CP866 (DOS)", "cp866"), ("KOI8-R", "koi8_r"),
              ("ISO-8859-5", "iso8859_5"), ("Mac Cyrillic", "mac_cyrillic")]
NAMES = [name for name, _ in CODE_PAGES]
FILES = ["Вопросы.txt", "таблица.txt", "варианты.txt"]
LETTERS = "АБВГД"
RUSSIAN = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
CYRILLIC = re.compile(r"[\u0400-\u04FF]")
WORD = re.compile(r"[\u0400-\u04FF]+(?:-[\u0400-\u04FF]+)?")


def roff_text(path):
    """The running text of a manual page, with its markup taken out, a paragraph a line."""
    opener = gzip.open if path.endswith(".gz") else open
    try:
        with opener(path, "rt", encoding="utf-8", errors="replace") as f:
            source = f.read()
    except OSError:
        return []
    lines = []
    for line in source.splitlines():
        if line.startswith((".", "'")):
            # The text of a macro that sets its argument in a font: kept; others dropped.
            m = re.match(r"\.(?:B|I|BI|IB|BR|RB|IR|RI|SM|SH|SS)\s+(.*)", line)
            if not m:
                continue
            line = m.group(1).replace('"', "")
        line = re.sub(r"\\f(?:\[[^]]*\]|\(..|.)", "", line)
        line = re.sub(r"\\\((?:em|en)", "—", line)
        line = re.sub(r"\\\(Fo", "«", line)
        line = re.sub(r"\\\(Fc", "»", line)
        line = re.sub(r"\\[-&|^/,%e]", lambda m: "-" if m.group(0) == "\\-" else "", line)
        line = re.sub(r"\\\*?\(..|\\\*?\[[^]]*\]|\\.", "", line)
        lines.append(line.strip())
    return lines


def sentences(lines):
    text = " ".join(lines)
    for piece in re.split(r"(?<=[.!?])\s+(?=[А-ЯЁA-Z])", text):
        piece = re.sub(r"\s+", " ", piece).strip()
        letters = [c for c in piece if c.isalpha()]
        cyrillic = [c for c in letters if CYRILLIC.match(c)]
        if len(cyrillic) >= 12 and len(cyrillic) >= 0.8 * len(letters):
            yield piece


def mo_texts(path):
    try:
        with open(path, "rb") as f:
            catalog = gettext.GNUTranslations(f)._catalog
    except Exception:  # a broken or foreign file: none of its texts
        return []
    out = []
    for value in catalog.values():
        for line in value.split("\n"):
            line = re.sub(r"%[-+ #0-9.]*[a-zA-Z]|_|&", "", line).strip()
            letters = [c for c in line if c.isalpha()]
            if len(letters) >= 8 and sum(bool(CYRILLIC.match(c)) for c in letters) >= \
                    0.8 * len(letters):
                out.append(line)
    return out


def corpus():
    russian = []
    for path in sorted(glob.glob("/usr/share/man/ru/man*/*")):
        russian.extend(sentences(roff_text(path)))
    others = {}
    for language, name in [("uk", "украинский"), ("sr", "сербский"), ("bg", "болгарский"),
                           ("be", "белорусский"), ("mk", "македонский")]:
        texts = []
        for path in sorted(glob.glob(f"/usr/share/man/{language}/man*/*")):
            texts.extend(sentences(roff_text(path)))
        for path in sorted(glob.glob(f"/usr/share/locale/{language}/LC_MESSAGES/*.mo")):
            texts.extend(mo_texts(path))
        texts = sorted(set(texts))
        if len(texts) >= 100:
            others[name] = texts
    return sorted(set(russian)), others


def cut(text, width):
    if len(text) <= width:
        return text
    text = text[:width]
    return text[:text.rfind(" ")] if " " in text else text


def words_of(text):
    return WORD.findall(text)


class Shapes:
    """Makes the texts of a test of each shape: 15 task texts, 75 items, 36 options."""

    def __init__(self, russian, others, rng):
        self.russian, self.others, self.rng = russian, others, rng
        self.words = sorted({w for s in russian for w in words_of(s) if len(w) >= 3})
        # Abbreviations as they stand in the texts (ГНУ, ОС, ЦП), and more made as people make
        # them: the first letters of words that follow each other.
        self.abbreviations = sorted({w for s in russian for w in words_of(s)
                                     if 2 <= len(w) <= 5 and w.isupper()})
        self.marks = [s for s in russian if re.search("[«»„“”—–№]", cut(s, 110))]

    def sentence(self, pool=None):
        return cut(self.rng.choice(pool or self.russian), 110)

    def phrase(self, pool=None, most=3):
        words = words_of(self.rng.choice(pool or self.russian))
        if not words:
            return self.rng.choice(self.words)
        start = self.rng.randrange(len(words))
        return " ".join(words[start:start + self.rng.randint(1, most)])

    def abbreviation(self):
        if self.abbreviations and self.rng.random() < 0.3:
            return self.rng.choice(self.abbreviations)
        words = words_of(self.rng.choice(self.russian))
        n = self.rng.randint(2, 4)
        start = self.rng.randrange(max(1, len(words) - n + 1))
        letters = "".join(w[0] for w in words[start:start + n]).upper()
        return letters if len(letters) >= 2 else self.abbreviation()

    def make(self, shape):
        r = self.rng
        if shape == "lost marks":
            # Task texts whose quotes, dashes and № an editor could not save.
            return ([re.sub("[«»„“”—–№]", "?", self.sentence(self.marks)) for _ in range(15)],
                    [self.phrase() for _ in range(75)], [self.phrase().lower() for _ in range(36)])
        if shape == "sentences":
            return ([self.sentence() for _ in range(15)], [self.phrase() for _ in range(75)],
                    [self.phrase().lower() for _ in range(36)])
        if shape == "small letters":
            q, i, o = self.make("sentences")
            return [t.lower() for t in q], [t.lower() for t in i], o
        if shape == "capitals":
            q, i, o = self.make("sentences")
            return [t.upper() for t in q], [t.upper() for t in i], [t.upper() for t in o]
        if shape == "one letter":
            gap = []
            for _ in range(75):
                word = r.choice(self.words).lower()
                at = r.randrange(len(word))
                gap.append(word[:at] + ".." + word[at + 1:])
            return ([f"Вставьте пропущенную букву: {g}" if r.random() < 0.5 else self.sentence()
                     for g in gap[:15]], gap,
                    [r.choice(RUSSIAN) for _ in range(36)])
        if shape == "abbreviations":
            return ([", ".join(self.abbreviation() for _ in range(r.randint(1, 4)))
                     for _ in range(15)], [self.abbreviation() for _ in range(75)],
                    [self.abbreviation() for _ in range(36)])
        pool = self.others[shape]
        return ([self.sentence(pool) for _ in range(15)],
                [self.phrase(pool) for _ in range(75)],
                [self.phrase(pool).lower() for _ in range(36)])


# What an author in a code page that lacks them types for these characters.
PLAIN = {"«": '"', "»": '"', "„": '"', "“": '"', "”": '"', "—": "-", "–": "-", "…": "...",
         "№": "N", "’": "'", "\u00a0": " "}


def encode(text, codec):
    out = bytearray()
    for c in text:
        try:
            out += c.encode(codec)
        except UnicodeEncodeError:
            out += PLAIN.get(c, "").encode(codec, "ignore")
    return bytes(out)


def files_of(texts, codec):
    q, items, options = texts
    lines = [q, [f"{LETTERS[n % 5]}) {t}" for n, t in enumerate(items)], options]
    return [b"".join(encode(t, codec) + b"\r\n" for t in f) for f in lines]


VERDICT = re.compile(r"^Ошибка: (\S+\.txt): (.*)$", re.M)


def verdicts(report):
    """Each file's verdict from the report: "ready", a code page's name, or "NAME|NAME" for a
    choice."""
    found = {name: "ready" for name in FILES}
    for file, what in VERDICT.findall(report):
        if file not in found:
            continue
        m = re.search(r"сохранён в кодировке (.+?), а программа читает", what)
        if m:
            names = m.group(1).split(" (буквы")[0]
            found[file] = "/".join(names.split(" или "))
            continue
        m = re.search(r"читаются по-разному в кодировках (.+?) и (.+?)[:;,.]", what)
        if m:
            found[file] = m.group(1) + "|" + m.group(2)
    return found


def alike(path, saved):
    """Whether a file reads the same in Windows-1251 as in the code page it was saved in."""
    codec = dict(CODE_PAGES)[saved]
    with open(path, "rb") as f:
        data = f.read()
    return data.decode("cp1251", "replace") == data.decode(codec, "replace")


LOST = re.compile(r"^Ошибка: (\S+\.txt), строк[аи] ([0-9, –]+): здесь знак «\?» стоит там", re.M)


def marked(report):
    """The lines the report says hold «?» for a lost quote, dash or №, as (file, line)."""
    found = set()
    for file, lines in LOST.findall(report):
        for part in lines.split(", "):
            first, _, last = part.partition("–")
            found.update((file, n) for n in range(int(first), int(last or first) + 1))
    return found


def run_one(checker, folder):
    result = subprocess.run([checker, "--no-key", folder], capture_output=True, timeout=120,
                            env={k: v for k, v in os.environ.items()
                                 if k not in ("DISPLAY", "WAYLAND_DISPLAY")})
    report = result.stdout.decode("utf-8", "replace")
    return verdicts(report), marked(report)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--checker", required=True)
    parser.add_argument("--tests", type=int, default=200, help="tests of each shape")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--keep", help="a folder to leave the tests in")
    parser.add_argument("--markdown", action="store_true")
    args = parser.parse_args()

    russian, others = corpus()
    if len(russian) < 1000:
        sys.exit("too few Russian texts: is manpages-ru installed?")
    rng = random.Random(args.seed)
    shapes = Shapes(russian, others, rng)
    names = ["sentences", "small letters", "capitals", "one letter", "abbreviations"] + \
        sorted(others)
    root = args.keep or tempfile.mkdtemp(prefix="encodings-")
    jobs = []
    for shape in names + ["lost marks"]:
        for n in range(args.tests):
            texts = shapes.make(shape)
            for name, codec in CODE_PAGES[:1] if shape == "lost marks" else CODE_PAGES:
                folder = os.path.join(root, f"{len(jobs)}-{codec}")
                os.makedirs(folder, exist_ok=True)
                for file, data in zip(FILES, files_of(texts, codec)):
                    with open(os.path.join(folder, file), "wb") as f:
                        f.write(data)
                jobs.append((shape, name, folder))
    print(f"corpus: {len(russian)} Russian sentences from manual pages; "
          + ", ".join(f"{len(t)} {n}" for n, t in sorted(others.items()))
          + f"; {args.tests} tests of each shape, 3 files each, in each of "
          f"{len(CODE_PAGES)} code pages", file=sys.stderr)

    counts = {}  # (shape, saved in) -> {outcome: files}
    lost = {"found": 0, "lossy": 0, "false": 0, "lines": 0}  # lines, for «?» of lost marks
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = pool.map(lambda job: run_one(args.checker, job[2]), jobs)
        for (shape, saved, folder), (found, marks) in zip(jobs, results):
            if saved == "Windows-1251":
                with open(os.path.join(folder, FILES[0]), "rb") as f:
                    questions = f.read().split(b"\r\n")[:15]
                for file, n in [(f, n) for f, count in zip(FILES, (15, 75, 36))
                                for n in range(1, count + 1)]:
                    if shape == "lost marks" and file == FILES[0]:
                        if b"?" in questions[n - 1]:
                            lost["lossy"] += 1
                            lost["found"] += (file, n) in marks
                        continue
                    lost["lines"] += 1
                    lost["false"] += (file, n) in marks
            if shape == "lost marks":
                continue
            row = counts.setdefault((shape, saved), {})
            for file, verdict in found.items():
                if saved in verdict.split("/") or (saved == "Windows-1251" and verdict == "ready"):
                    outcome = "right"
                elif verdict == "ready" and alike(os.path.join(folder, file), saved):
                    outcome = "alike"  # the window shows the letters as they were written
                elif "|" in verdict:
                    outcome = "choice" if saved in verdict.split("|") else "wrong"
                elif verdict == "ready":
                    outcome = "missed"
                else:
                    outcome = "wrong"
                row[outcome] = row.get(outcome, 0) + 1
                if outcome in ("wrong", "missed") or (saved == "Windows-1251"
                                                      and outcome != "right"):
                    if os.environ.get("SHOW"):
                        print(f"{shape} in {saved}: {file} {verdict} {folder}", file=sys.stderr)
    if not args.keep:
        shutil.rmtree(root)

    def cell(row, *outcomes):
        total = sum(row.values())
        n = sum(row.get(o, 0) for o in outcomes)
        return f"{n}" if n == 0 else f"{n} ({100 * n / total:.1f} %)"

    header = ["Text shape", "Windows-1251: false alarm (named / open)"] + \
        [f"{n}: right / open / missed / wrong" for n in NAMES[1:]]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for shape in names:
        row = counts[(shape, "Windows-1251")]
        first = f"{cell(row, 'wrong')} / {cell(row, 'choice')}"
        cells = [shape, first]
        for saved in NAMES[1:]:
            r = counts[(shape, saved)]
            right = r.get("right", 0) + r.get("alike", 0)
            cells.append(" / ".join([str(right)] + [str(r.get(o, 0)) for o in ("choice", "missed",
                                                                               "wrong")]))
        print("| " + " | ".join(cells) + " |")
    print(f"\n{3 * args.tests} files of each shape in each code page.")
    print(f"\n«?» for a lost quote, dash or №: {lost['found']} of {lost['lossy']} task texts "
          f"found ({100 * lost['found'] / max(1, lost['lossy']):.1f} %); {lost['false']} of "
          f"{lost['lines']} lines of the right Windows-1251 tests named.")


if __name__ == "__main__":
    main()
