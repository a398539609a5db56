"""Builds the Debian package from a build directory and checks what it holds.

Usage: python3 package_test.py --build DIR --sample DIR --version X.Y.Z
Runs cpack into a temporary directory (the build directory's own packages are left alone), then
checks the file list (dpkg-deb -c), the control fields (dpkg-deb -f) and that the sample files
in the package are the shipped ones byte for byte. Exits 77 when dpkg-deb or dpkg-shlibdeps is
missing.
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

SAMPLE_FILES = ("README.md", "Вопросы.txt", "таблица.txt", "варианты.txt")
SAMPLE_DIR = "usr/share/matchtest/examples/sample"
TEMPLATE_FILES = ("Вопросы.txt", "таблица.txt", "варианты.txt")
TEMPLATE_DIR = "usr/share/matchtest/examples/template"


def run(*argv, **kwargs):
    return subprocess.run(argv, check=True, capture_output=True, **kwargs).stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    for tool, package in (("dpkg-deb", "dpkg"), ("dpkg-shlibdeps", "dpkg-dev"),
                          ("cpack", "cmake")):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} missing (Debian package {package})")
            return 77

    failures = []
    with tempfile.TemporaryDirectory(prefix="matchtest-package-") as out:
        result = subprocess.run(["cpack", "-G", "DEB", "--config",
                                 os.path.join(args.build, "CPackConfig.cmake"), "-B", out],
                                capture_output=True, text=True)
        if result.returncode != 0:
            print(result.stdout, result.stderr)
            print("FAIL: cpack failed")
            return 1
        arch = run("dpkg", "--print-architecture", text=True).strip()
        debs = glob.glob(os.path.join(out, "*.deb"))
        expected_name = f"matchtest_{args.version}_{arch}.deb"
        if [os.path.basename(d) for d in debs] != [expected_name]:
            print(f"FAIL: packages made: {debs}, expected {expected_name}")
            return 1
        deb = debs[0]

        # File list: exactly the program, the checker, the sample and the template, with sane
        # modes and owners.
        entries = {}
        for line in run("dpkg-deb", "-c", deb, text=True).splitlines():
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            entries[path.removeprefix("./").rstrip("/")] = (mode, owner)
        files = {p: m for p, m in entries.items() if not m[0].startswith("d")}
        expected = {"usr/bin/matchtest": ("-rwxr-xr-x", "root/root"),
                    "usr/bin/matchtest-check": ("-rwxr-xr-x", "root/root"),
                    "usr/share/man/man1/matchtest-check.1.gz": ("-rw-r--r--", "root/root")}
        expected.update({f"{SAMPLE_DIR}/{n}": ("-rw-r--r--", "root/root") for n in SAMPLE_FILES})
        expected.update({f"{TEMPLATE_DIR}/{n}": ("-rw-r--r--", "root/root")
                         for n in TEMPLATE_FILES})
        if files != expected:
            for path in sorted(set(files) | set(expected)):
                if files.get(path) != expected.get(path):
                    failures.append(f"file {path}: in package {files.get(path)}, "
                                    f"expected {expected.get(path)}")

        # Control fields.
        fields = {}
        for name in ("Package", "Version", "Architecture", "Maintainer", "Description",
                     "Depends", "Section"):
            fields[name] = run("dpkg-deb", "-f", deb, name, text=True).strip()
        for name, want in (("Package", "matchtest"), ("Version", args.version),
                           ("Architecture", arch)):
            if fields[name] != want:
                failures.append(f"{name}: {fields[name]!r}, expected {want!r}")
        if "@" not in fields["Maintainer"] or "<" not in fields["Maintainer"]:
            failures.append(f"Maintainer is not 'name <address>': {fields['Maintainer']!r}")
        if len(fields["Description"].splitlines()) < 2:
            failures.append(f"Description has no long text: {fields['Description']!r}")
        depends = [d.split()[0] for d in fields["Depends"].split(", ") if d]
        for library in ("libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6"):
            if library not in depends:
                failures.append(f"Depends lacks {library}: {fields['Depends']!r}")

        # The sample files, byte for byte (Windows-1251 with CR LF must survive packaging).
        unpacked = os.path.join(out, "root")
        run("dpkg-deb", "-x", deb, unpacked)
        for name in SAMPLE_FILES:
            with open(os.path.join(args.sample, name), "rb") as f:
                shipped = f.read()
            try:
                with open(os.path.join(unpacked, SAMPLE_DIR, name), "rb") as f:
                    packaged = f.read()
            except OSError:
                continue  # reported with the file list
            if packaged != shipped:
                failures.append(f"{name} in the package differs from examples/sample/{name}")

    for failure in failures:
        print("FAIL:", failure)
    print("ok" if not failures else f"FAILED ({len(failures)} problems)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
