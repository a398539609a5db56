"""Builds the Windows zip from a build directory and checks what it holds.

Usage: python3 zip_test.py --build DIR --sample DIR --source DIR --exe FILE --windres FILE
                           --version X.Y.Z [--checker 0|1] [--maker 0|1]
Runs `cpack -G ZIP` into a temporary directory (the build directory's own zip is left alone),
then checks the names in the zip (one top folder, exactly the expected files, Cyrillic names
marked as UTF-8 so that Explorer shows them), that the .exe is the one built and carries an
icon, that the sample files are the shipped ones byte for byte, and that the texts for Windows
users have CR LF line ends. Exits 77 when cpack is missing.
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

SAMPLE_FILES = ("Вопросы.txt", "таблица.txt", "варианты.txt", "описание.txt")
TEXTS = ("README-Windows.txt", "LICENSE.txt", "THIRD-PARTY.txt", "TEACHERS.txt")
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
            expected = {f"{top}/{n}" for n in ("matchtest.exe", "README-sample.md",
                                               *SAMPLE_FILES, *TEXTS)}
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

            def member(name):
                try:
                    return archive.read(f"{top}/{name}")
                except KeyError:
                    return None  # reported with the names

            exe = member("matchtest.exe")
            with open(args.exe, "rb") as f:
                if exe is not None and exe != f.read():
                    failures.append("matchtest.exe in the zip is not the one built")
            shipped = {n: os.path.join(args.sample, n) for n in SAMPLE_FILES}
            shipped["README-sample.md"] = os.path.join(args.sample, "README.md")
            for name, path in shipped.items():
                with open(path, "rb") as f:
                    data = member(name)
                    if data is not None and data != f.read():
                        failures.append(f"{name} in the zip differs from {path}")
            for name in TEXTS:
                data = member(name)
                if data is None:
                    continue
                if data.count(b"\n") != data.count(b"\r\n") or b"\n" not in data:
                    failures.append(f"{name}: not CR LF line ends throughout")
                try:
                    data.decode("utf-8")
                except UnicodeDecodeError as error:
                    failures.append(f"{name}: not UTF-8 ({error})")
            with open(os.path.join(args.source, "LICENSE"), "rb") as f:
                licence = f.read().replace(b"\n", b"\r\n")
                if member("LICENSE.txt") not in (None, licence):
                    failures.append("LICENSE.txt is not LICENSE")
            guide = member("TEACHERS.txt")
            if guide is not None:
                # Notepad of any age takes it for UTF-8 by its byte order mark.
                if not guide.startswith(b"\xef\xbb\xbf"):
                    failures.append("TEACHERS.txt: no UTF-8 byte order mark")
                with open(os.path.join(args.source, "docs", "TEACHERS.md"), "rb") as f:
                    if guide[3:] != f.read().replace(b"\n", b"\r\n"):
                        failures.append("TEACHERS.txt is not docs/TEACHERS.md")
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
