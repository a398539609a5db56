"""Builds the Debian package from a build directory and checks what it holds.

Usage: python3 package_test.py (--build DIR | --source DIR) --sample DIR --version X.Y.Z
                               [--checker 0|1] [--maker 0|1]
With --build, runs cpack on that build directory into a temporary directory (the build
directory's own packages are left alone); with --source, builds the package with Debian's tools
(dpkg-buildpackage and debhelper, from debian/) in a temporary copy of the source tree. Then it
checks the file list (dpkg-deb -c), the control fields (dpkg-deb -f), that the sample files in
the package are the shipped ones byte for byte, Debian's files (copyright, changelog, manual
pages, compressed reproducibly), that the menu entry starts the program in the installed
sample, and that lintian finds nothing, its informational and pedantic tags included.
`--checker 1`: the build has the checker, which the package then holds too; `--maker 1` the
same for the test maker, with the sample's and the template's descriptions. Exits 77 when
dpkg-deb, dpkg-shlibdeps, lintian, or cpack (--build) or debhelper (--source) is missing.
"""

import argparse
import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

SAMPLE_FILES = ("README.md", "Вопросы.txt", "таблица.txt", "варианты.txt", "описание.txt")
SAMPLE_DIR = "usr/share/matchtest/examples/sample"
APP_ID = "io.github.matchtest.matchtest"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
DOC_DIR = "usr/share/doc/matchtest"
TEMPLATE_FILES = ("Вопросы.txt", "таблица.txt", "варианты.txt", "описание.txt")
TEMPLATE_DIR = "usr/share/matchtest/examples/template"


def run(*argv, **kwargs):
    return subprocess.run(argv, check=True, capture_output=True, **kwargs).stdout


def gzip_member(path):
    """The text of a .gz file, or an error when its header names a file or a time (gzip -n
    leaves both out, so the same text always gives the same bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    flags, mtime = data[3], int.from_bytes(data[4:8], "little")
    if flags & 0x08 or mtime:
        raise ValueError(f"{path}: the gzip header holds a file name or a time (not gzip -n)")
    return gzip.decompress(data).decode("utf-8")


def debian_files(root, version, maintainer):
    """Problems with the copyright file, the changelog and the manual pages."""
    problems = []
    doc = os.path.join(root, DOC_DIR)
    try:
        with open(os.path.join(doc, "copyright"), encoding="utf-8") as f:
            copyright_text = f.read()
        if not copyright_text.startswith(
                "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"):
            problems.append("copyright is not in Debian's machine-readable form")
        if "License: Expat" not in copyright_text:
            problems.append("copyright does not give the Expat (MIT) licence")
    except OSError as error:
        problems.append(f"copyright: {error}")
    try:
        changelog = gzip_member(os.path.join(doc, "changelog.gz"))
        first = changelog.splitlines()[0]
        if not first.startswith(f"matchtest ({version}) "):
            problems.append(f"the changelog's latest entry is not version {version}: {first!r}")
        trailer = next((l for l in changelog.splitlines() if l.startswith(" -- ")), "")
        if not trailer.startswith(f" -- {maintainer}  "):
            problems.append(f"the changelog's signature {trailer!r} is not the Maintainer")
    except (OSError, ValueError, IndexError) as error:
        problems.append(f"changelog: {error}")
    for page in glob.glob(os.path.join(root, "usr/share/man/*man1/*.1.gz")) + glob.glob(
            os.path.join(root, "usr/share/man/*/man1/*.1.gz")):
        try:
            text = gzip_member(page)
            name = os.path.basename(page).removesuffix(".1.gz")
            if not re.search(rf"^\.TH {re.escape(name.upper())} 1 \S+ \"matchtest "
                             rf"{re.escape(version)}\" ", text, re.MULTILINE):
                problems.append(f"{page}: no .TH line for {name}(1) of matchtest {version}")
        except (OSError, ValueError) as error:
            problems.append(f"manual page: {error}")
    return problems


def menu_entry(root):
    """Problems with the installed menu entry: it must start the program in the installed
    sample, whatever prefix the build was configured for."""
    path = os.path.join(root, f"usr/share/applications/{APP_ID}.desktop")
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError:
        return []  # reported with the file list
    problems = []
    if f"Path=/{SAMPLE_DIR}" not in lines:
        problems.append(f"the menu entry's Path is not /{SAMPLE_DIR}: "
                        f"{[l for l in lines if l.startswith('Path=')]}")
    if shutil.which("desktop-file-validate"):
        result = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True)
        if result.returncode != 0 or result.stdout.strip() or result.stderr.strip():
            problems.append(f"desktop-file-validate: {result.stdout}{result.stderr}")
    return problems


def build_with_cpack(build, out):
    """The .deb that cpack makes of the build directory, in `out`."""
    # cpack cannot name the sample's Cyrillic files under the C locale.
    result = subprocess.run(["cpack", "-G", "DEB", "--config",
                             os.path.join(build, "CPackConfig.cmake"), "-B", out],
                            capture_output=True, text=True,
                            env=dict(os.environ, LC_ALL="C.UTF-8"))
    if result.returncode != 0:
        print(result.stdout, result.stderr)
        raise RuntimeError("cpack failed")
    return glob.glob(os.path.join(out, "*.deb"))


def build_with_dh(source, out):
    """The .deb that Debian's tools (dpkg-buildpackage, debhelper) make of a copy of the source
    tree, in `out`: the copy leaves the tree as it is."""
    tree = os.path.join(out, "matchtest")
    shutil.copytree(source, tree, symlinks=True,
                    ignore=shutil.ignore_patterns(".git", "build", "out", "__pycache__"))
    env = dict(os.environ, LC_ALL="C.UTF-8", DEB_BUILD_OPTIONS="parallel=4")
    result = subprocess.run(["dpkg-buildpackage", "-us", "-uc", "-b"], cwd=tree,
                            capture_output=True, text=True, env=env)
    if result.returncode != 0:
        print(result.stdout[-6000:], result.stderr[-4000:])
        raise RuntimeError("dpkg-buildpackage failed")
    return [d for d in glob.glob(os.path.join(out, "*.deb")) if "-dbgsym_" not in d]


def lintian(deb):
    """What lintian finds in the package: [] when it reports no tag but experimental ones."""
    result = subprocess.run(["lintian", "--pedantic", "--display-info", "--display-experimental",
                             "--fail-on", "error,warning,info,pedantic", deb],
                            capture_output=True, text=True)
    said = [line for line in (result.stdout + result.stderr).splitlines()
            if line.strip() and "running with root privileges" not in line]
    if result.returncode != 0 or any(line[:2] in ("E:", "W:", "I:", "P:") for line in said):
        return [f"lintian (status {result.returncode}):\n" + "\n".join(said)]
    if said:
        print("lintian, experimental tags and notes:\n" + "\n".join(said))
    return []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", help="the CMake build directory, for cpack")
    parser.add_argument("--source", help="the source tree, for dpkg-buildpackage (debian/)")
    parser.add_argument("--sample", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--checker", default="0")
    parser.add_argument("--maker", default="0")
    args = parser.parse_args()
    if bool(args.build) == bool(args.source):
        parser.error("give one of --build and --source")
    tools = [("dpkg-deb", "dpkg"), ("dpkg-shlibdeps", "dpkg-dev"), ("lintian", "lintian")]
    tools.append(("cpack", "cmake") if args.build else ("dh", "debhelper"))
    for tool, package in tools:
        if shutil.which(tool) is None:
            print(f"skipped: {tool} missing (Debian package {package})")
            return 77

    failures = []
    with tempfile.TemporaryDirectory(prefix="matchtest-package-") as out:
        try:
            debs = build_with_cpack(args.build, out) if args.build else \
                build_with_dh(args.source, out)
        except RuntimeError as error:
            print(f"FAIL: {error}")
            return 1
        arch = run("dpkg", "--print-architecture", text=True).strip()
        expected_name = f"matchtest_{args.version}_{arch}.deb"
        if [os.path.basename(d) for d in debs] != [expected_name]:
            print(f"FAIL: packages made: {debs}, expected {expected_name}")
            return 1
        deb = debs[0]

        # File list: exactly these, with sane modes and owners.
        entries = {}
        for line in run("dpkg-deb", "-c", deb, text=True).splitlines():
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            entries[path.removeprefix("./").rstrip("/")] = (mode, owner)
        files = {p: m for p, m in entries.items() if not m[0].startswith("d")}
        programs = ["matchtest"] + (["matchtest-check"] if args.checker == "1" else []) \
            + (["matchtest-make"] if args.maker == "1" else [])
        data = [f"{SAMPLE_DIR}/{n}" for n in SAMPLE_FILES]
        data += [f"{TEMPLATE_DIR}/{n}" for n in TEMPLATE_FILES]
        data += [f"usr/share/man/man1/{p}.1.gz" for p in programs]
        data += [f"usr/share/man/ru/man1/{p}.1.gz" for p in programs]
        data += [f"usr/share/applications/{APP_ID}.desktop",
                 f"usr/share/metainfo/{APP_ID}.metainfo.xml",
                 f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
                 f"{DOC_DIR}/copyright", f"{DOC_DIR}/changelog.gz", f"{DOC_DIR}/TEACHERS.md",
                 "usr/share/lintian/overrides/matchtest"]
        data += [f"usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES]
        expected = {f"usr/bin/{p}": ("-rwxr-xr-x", "root/root") for p in programs}
        expected.update({path: ("-rw-r--r--", "root/root") for path in data})
        if files != expected:
            for path in sorted(set(files) | set(expected)):
                if files.get(path) != expected.get(path):
                    failures.append(f"file {path}: in package {files.get(path)}, "
                                    f"expected {expected.get(path)}")

        # Control fields.
        fields = {}
        for name in ("Package", "Version", "Architecture", "Maintainer", "Description",
                     "Depends", "Section", "Homepage"):
            fields[name] = run("dpkg-deb", "-f", deb, name, text=True).strip()
        for name, want in (("Package", "matchtest"), ("Version", args.version),
                           ("Architecture", arch), ("Section", "education"),
                           ("Homepage", "https://github.com/matchtest/matchtest")):
            if fields[name] != want:
                failures.append(f"{name}: {fields[name]!r}, expected {want!r}")
        if not re.fullmatch(r"[^<>]+ <[^@<>\s]+@[^@<>\s]+\.[a-z]+>", fields["Maintainer"]) \
                or re.search(r"\.(example|invalid|test|localhost)>", fields["Maintainer"]):
            failures.append(f"Maintainer is not 'name <address>': {fields['Maintainer']!r}")
        description = fields["Description"].splitlines()
        if len(description) < 2:
            failures.append(f"Description has no long text: {fields['Description']!r}")
        if re.match(r"(a|an|the)\b", description[0], re.IGNORECASE):
            failures.append(f"Description's synopsis starts with an article: {description[0]!r}")
        for line in description[1:]:
            if len(line) > 80:
                failures.append(f"Description line longer than 80 characters: {line!r}")
        depends = [d.split()[0] for d in fields["Depends"].split(", ") if d]
        for library in ("libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6"):
            # Debian 13 renamed the libraries of the 64-bit time_t change: libqt6core6t64.
            if library not in depends and library + "t64" not in depends:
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

        failures += debian_files(unpacked, args.version, fields["Maintainer"])
        # The metainfo's latest release is the project's version.
        try:
            releases = ElementTree.parse(os.path.join(
                unpacked, f"usr/share/metainfo/{APP_ID}.metainfo.xml")).getroot()
            latest = releases.find("releases/release")
            if latest is None or latest.get("version") != args.version:
                failures.append(f"the metainfo's latest release is not {args.version}: "
                                f"{None if latest is None else latest.attrib}")
        except (OSError, ElementTree.ParseError) as error:
            failures.append(f"metainfo: {error}")
        failures += menu_entry(unpacked)

        # lintian: no tag at all, down to the informational and pedantic ones (an override
        # that no longer matches is one of those); the tag that is not for this package is
        # overridden, with the reason. Experimental tags and lintian's notes are shown.
        failures += lintian(deb)

    for failure in failures:
        print("FAIL:", failure)
    print("ok" if not failures else f"FAILED ({len(failures)} problems)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
