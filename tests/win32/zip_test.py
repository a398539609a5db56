"""Builds the Windows zip from a build directory and checks what it holds.

Usage: python3 zip_test.py --build DIR --sample DIR --source DIR --exe FILE --windres FILE
                           --version X.Y.Z [--checker 0|1] [--maker 0|1]
Runs `cpack -G ZIP` into a temporary directory (the build directory's own zip is left alone),
then checks the names in the zip (one top folder, exactly the expected files, Cyrillic names
marked as UTF-8 so that Explorer shows them), that the .exe is the one built and carries an
icon, that the sample's data files are the shipped ones byte for byte, that every text for
Windows users is a .txt in UTF-8 behind a byte order mark with CR LF line ends (the
descriptions and the sample's answers are their sources so converted), and that the teacher's
guide is the one written for Windows, with no Linux command in it. Exits 77 when cpack is
missing.
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

DATA_FILES = ("Вопросы.txt", "таблица.txt", "варианты.txt")
SAMPLE_FILES = DATA_FILES + ("описание.txt",)
TEXTS = ("README-Windows.txt", "LICENSE.txt", "THIRD-PARTY.txt", "TEACHERS.txt",
         "README-sample.txt", "описание.txt")
BOM = b"\xef\xbb\xbf"
# What only a Linux guide says: commands, paths and programs of Linux, a table drawn with
# pipes, Markdown's code marks, an option typed on a command line.
LINUX_WORDS = ("man ", "/usr/", "/share/", "sudo", "apt", "gedit", "Kate", ".desktop", "~/",
               "cd ", "chmod", "iconv", "bash", "Linux", "| ", "```", "`", " --", "$ ")


def as_windows_text(data):
    """Source text as the zip carries it: a byte order mark, CR LF."""
    return BOM + data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def plain_text_faults(markdown, text):
    """What keeps README-sample.txt, made from the sample's README.md, from reading as plain
    text in Notepad: table markup, heading marks or backquotes left, or a table row whose cells
    are not all on one line of the text, in order."""
    faults = []
    lines = text.lstrip("\ufeff").split("\r\n")
    for number, line in enumerate(lines, 1):
        if "|" in line or "`" in line or line.startswith("#"):
            faults.append(f"README-sample.txt, line {number}: Markdown left: {line}")
    for row in markdown.splitlines():
        if not row.startswith("|") or set(row) <= set("|-: "):
            continue
        cells = [c.strip().replace("`", "") for c in row.strip("|").split("|")]
        if not any(line.strip() == " — ".join(cells) for line in lines):
            faults.append(f"README-sample.txt: no line {' — '.join(cells)!r}")
    return faults


UTF8_NAMES = 0x800  # general purpose flag bit 11: the name is UTF-8


def main():
    parser = argparse.ArgumentParser()
    for option in ("--build", "--sample", "--source", "--exe", "--windres", "--version"):
        parser.add_argument(option, required=True)
    parser.add_argument("--checker", default="0")
    parser.add_argument("--maker", default="0")
    args = parser.parse_args()
    if shutil.which("cpack") is None:
        print("skipped: cpack missing (Debian package cmake)")
        return 77

    failures = []
    with tempfile.TemporaryDirectory(prefix="matchtest-zip-") as out:
        result = subprocess.run(["cpack", "-G", "ZIP", "--config",
                                 os.path.join(args.build, "CPackConfig.cmake"), "-B", out],
                                capture_output=True, text=True)
        if result.returncode != 0:
            print(result.stdout, result.stderr)
            print("FAIL: cpack failed")
            return 1
        top = f"matchtest-{args.version}-win64"
        zips = glob.glob(os.path.join(out, "*.zip"))
        if [os.path.basename(z) for z in zips] != [f"{top}.zip"]:
            print(f"FAIL: zips made: {zips}, expected {top}.zip")
            return 1

        with zipfile.ZipFile(zips[0]) as archive:
            infos = [i for i in archive.infolist() if not i.is_dir()]
            names = {i.filename for i in infos}
            expected = {f"{top}/{n}" for n in ("matchtest.exe", *SAMPLE_FILES, *TEXTS)}
            if args.checker == "1":
                expected.add(f"{top}/matchtest-check.exe")
                expected.update(f"{top}/template/{n}" for n in SAMPLE_FILES)
            if args.maker == "1":
                expected.add(f"{top}/matchtest-make.exe")
            for name in sorted(names ^ expected):
                failures.append(f"{name}: {'unexpected in' if name in names else 'missing from'}"
                                " the zip")
            for info in infos:
                if not info.filename.isascii() and not info.flag_bits & UTF8_NAMES:
                    failures.append(f"{info.filename}: name not marked as UTF-8")
                if not info.filename.endswith((".txt", ".exe")):
                    failures.append(f"{info.filename}: neither a .txt nor an .exe")

            def member(name):
                try:
                    return archive.read(f"{top}/{name}")
                except KeyError:
                    return None  # reported with the names

            exe = member("matchtest.exe")
            with open(args.exe, "rb") as f:
                if exe is not None and exe != f.read():
                    failures.append("matchtest.exe in the zip is not the one built")
            # The data files byte for byte; the texts from their sources, for Notepad.
            shipped = {n: os.path.join(args.sample, n) for n in DATA_FILES}
            sources = {"описание.txt": os.path.join(args.sample, "описание.txt"),
                       "TEACHERS.txt": os.path.join(args.source, "data", "windows",
                                                    "TEACHERS-Windows.txt")}
            if args.checker == "1":
                template = os.path.join(os.path.dirname(args.sample), "template")
                shipped.update({f"template/{n}": os.path.join(template, n) for n in DATA_FILES})
                sources["template/описание.txt"] = os.path.join(template, "описание.txt")
            for name, path in shipped.items():
                with open(path, "rb") as f:
                    data = member(name)
                    if data is not None and data != f.read():
                        failures.append(f"{name} in the zip differs from {path}")
            for name, path in sources.items():
                with open(path, "rb") as f:
                    data = member(name)
                    if data is not None and data != as_windows_text(f.read()):
                        failures.append(f"{name} in the zip is not {path} with a byte order "
                                        "mark and CR LF")
            readme = member("README-sample.txt")
            if readme is not None:
                with open(os.path.join(args.sample, "README.md"), encoding="utf-8") as f:
                    failures += plain_text_faults(f.read(), readme.decode("utf-8", "replace"))
            texts = [n for n in TEXTS if n != "описание.txt"] + [
                n for n in sources if n.endswith("описание.txt")]
            for name in texts:
                data = member(name)
                if data is None:
                    continue
                if not data.startswith(BOM):
                    failures.append(f"{name}: no UTF-8 byte order mark")
                if data.count(b"\n") != data.count(b"\r\n") or b"\n" not in data:
                    failures.append(f"{name}: not CR LF line ends throughout")
                try:
                    data.decode("utf-8")
                except UnicodeDecodeError as error:
                    failures.append(f"{name}: not UTF-8 ({error})")
            with open(os.path.join(args.source, "LICENSE"), "rb") as f:
                if member("LICENSE.txt") not in (None, as_windows_text(f.read())):
                    failures.append("LICENSE.txt is not LICENSE")
            guide = (member("TEACHERS.txt") or b"").decode("utf-8", "replace")
            for n, line in enumerate(guide.splitlines(), 1):
                for word in LINUX_WORDS:
                    if word in line:
                        failures.append(f"TEACHERS.txt, line {n}: {word!r} is Linux's: {line}")
            for name in ("matchtest-make.exe", "matchtest-check.exe", "Рабочая папка", "Блокнот"):
                if guide and name not in guide:
                    failures.append(f"TEACHERS.txt does not name {name}")
            readme = member("README-Windows.txt") or b""
            if args.version.encode() not in readme:
                failures.append(f"README-Windows.txt does not name version {args.version}")

    # The icon Explorer shows: an icon resource in the .exe.
    resources = subprocess.run([args.windres, "-i", args.exe, "-O", "rc"], capture_output=True,
                               text=True, errors="replace")
    if resources.returncode != 0 or "Type: icon" not in resources.stdout:
        failures.append(f"matchtest.exe has no icon resource ({resources.stderr.strip()})")

    for failure in failures:
        print("FAIL:", failure)
    print("ok" if not failures else f"FAILED ({len(failures)} problems)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
