"""Checks the files that offer the program to the desktop, as the desktop's own tools read them.

Usage: python3 desktop_files_test.py --desktop FILE --metainfo FILE --icons DIR
- the menu entry passes desktop-file-validate without a word, and names our icon, an absolute
  working folder and the program;
- the metainfo passes `appstreamcli validate` (offline, pedantic) and launches that entry;
- every icon in the hicolor folder is the size its folder says, and there is an SVG.
Exits 77 when desktop-file-validate (desktop-file-utils) or appstreamcli (appstream) is missing.
"""

import argparse
import configparser
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", header[16:24])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--desktop", required=True)
    parser.add_argument("--metainfo", required=True)
    parser.add_argument("--icons", required=True)
    args = parser.parse_args()
    for tool, package in (("desktop-file-validate", "desktop-file-utils"),
                          ("appstreamcli", "appstream")):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} missing (Debian package {package})")
            return 77

    failures = []
    app_id = os.path.basename(args.desktop).removesuffix(".desktop")

    # The validator returns 0 on warnings and hints; any word from it is a failure here.
    result = subprocess.run(["desktop-file-validate", args.desktop], capture_output=True,
                            text=True)
    if result.returncode != 0 or result.stdout.strip() or result.stderr.strip():
        failures.append(f"desktop-file-validate (status {result.returncode}):\n"
                        f"{result.stdout}{result.stderr}")

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(args.desktop, encoding="utf-8")
    fields = entry["Desktop Entry"] if entry.has_section("Desktop Entry") else {}
    for key, want in (("Exec", "matchtest"), ("Icon", app_id), ("Terminal", "false"),
                      ("Categories", "Education;")):
        if fields.get(key) != want:
            failures.append(f"desktop entry: {key}={fields.get(key)!r}, expected {want!r}")
    if not os.path.isabs(fields.get("Path", "")) or \
            not fields.get("Path", "").endswith("/matchtest/examples/sample"):
        failures.append(f"desktop entry: Path={fields.get('Path')!r} is not the installed sample")
    for key in ("Name", "Comment"):
        russian = fields.get(f"{key}[ru]", "")
        if not fields.get(key) or not re.search("[а-яА-Я]", russian):
            failures.append(f"desktop entry: {key}={fields.get(key)!r}, "
                            f"{key}[ru]={russian!r}: English and Russian expected")

    result = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic",
                             args.metainfo], capture_output=True, text=True)
    if result.returncode != 0:
        failures.append(f"appstreamcli validate (status {result.returncode}):\n"
                        f"{result.stdout}{result.stderr}")
    component = ET.parse(args.metainfo).getroot()
    if component.findtext("id") != app_id:
        failures.append(f"metainfo id {component.findtext('id')!r}, expected {app_id!r}")
    launchable = component.findtext("launchable[@type='desktop-id']")
    if launchable != os.path.basename(args.desktop):
        failures.append(f"metainfo launches {launchable!r}, not {os.path.basename(args.desktop)}")
    for image in component.iter("image"):
        if not (image.text or "").startswith("https://"):
            failures.append(f"metainfo screenshot is not an https URL: {image.text!r}")

    # The icon theme finds an icon by folder and name; a PNG of the wrong size looks blurred.
    if not os.path.isfile(os.path.join(args.icons, "scalable", "apps", f"{app_id}.svg")):
        failures.append(f"no scalable/apps/{app_id}.svg in {args.icons}")
    pngs = glob.glob(os.path.join(args.icons, "*", "apps", "*.png"))
    if not pngs:
        failures.append(f"no PNG icons in {args.icons}")
    for path in sorted(pngs):
        folder = path.split(os.sep)[-3]
        size = png_size(path)
        if os.path.basename(path) != f"{app_id}.png":
            failures.append(f"{path}: not named {app_id}.png")
        if size is None or f"{size[0]}x{size[1]}" != folder:
            failures.append(f"{path}: a {size} PNG in the {folder} folder")

    for failure in failures:
        print("FAIL:", failure)
    print("ok" if not failures else f"FAILED ({len(failures)} problems)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
