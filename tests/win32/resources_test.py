"""The resources of the Windows programs, read back out of each .exe: the version that
Explorer's «Подробно» tab shows (product, description in Russian, file and product version,
copyright), all from the project's version, and the application manifest.

    resources_test.py --version X.Y.Z --exe NAME=PROGRAM.exe [--exe ...] CASE

The reader below takes the .exe apart itself (the PE headers, the resource section's tree, the
version block's nested records), so that it checks the bytes Windows reads, not a tool's
rendering of them.
"""

import argparse
import os
import struct
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import cases  # noqa: E402

CASES = cases.Cases()

RT_ICON_GROUP = 14
RT_VERSION = 16
RT_MANIFEST = 24

# What each program says of itself in Russian, as its version resource's description.
DESCRIPTIONS = {
    "matchtest": "Тест на соответствие",
    "matchtest-make": "Сборка теста matchtest по его описанию",
    "matchtest-check": "Проверка файлов теста matchtest",
}

COMMON_CONTROLS = {
    "type": "win32",
    "name": "Microsoft.Windows.Common-Controls",
    "version": "6.0.0.0",
    "processorArchitecture": "*",
    "publicKeyToken": "6595b64144ccf1df",
    "language": "*",
}
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}
ASM = "{urn:schemas-microsoft-com:asm.v1}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
V3 = "{urn:schemas-microsoft-com:asm.v3}"
SMI_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SMI_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"


def resources(exe):
    """The resources of a PE file: {(type, name, language): bytes}, names and types as ints
    or strings."""
    with open(exe, "rb") as f:
        data = f.read()
    cases.check(data[:2] == b"MZ", f"{exe}: not an executable")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    cases.check(data[pe:pe + 4] == b"PE\0\0", f"{exe}: no PE header")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rsrc_rva, rsrc_size = struct.unpack_from("<II", data, directories + 2 * 8)
    cases.check(rsrc_size > 0, f"{exe}: no resource section")
    table = optional + optional_size
    spans = [struct.unpack_from("<8xIIII", data, table + 40 * i) for i in range(sections)]

    def offset(rva):
        for size, address, raw_size, raw in spans:
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise cases.Failure(f"{exe}: address {rva:#x} is in no section")

    base = offset(rsrc_rva)

    def name_of(entry_name):
        if entry_name & 0x80000000 == 0:
            return entry_name
        at = base + (entry_name & 0x7FFFFFFF)
        length = struct.unpack_from("<H", data, at)[0]
        return data[at + 2:at + 2 + 2 * length].decode("utf-16-le")

    found = {}

    def walk(directory, path):
        named, numbered = struct.unpack_from("<12xHH", data, base + directory)
        for i in range(named + numbered):
            entry_name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            here = path + (name_of(entry_name),)
            if target & 0x80000000:
                walk(target & 0x7FFFFFFF, here)
            else:
                rva, size = struct.unpack_from("<II", data, base + target)
                found[here] = data[offset(rva):offset(rva) + size]

    walk(0, ())
    return found


def version_records(block, at=0):
    """One record of a version block and what it holds: (key, value, children, end). A text
    value (type 1) is decoded; a binary one is left as bytes."""
    length, value_length, kind = struct.unpack_from("<HHH", block, at)
    end = at + length
    key_end = at + 6
    while block[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = block[at + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    if kind == 1:
        text = block[value_at:end].decode("utf-16-le", errors="replace")
        value = text.split("\0")[0]
        value_end = value_at + 2 * value_length
    else:
        value = block[value_at:value_at + value_length]
        value_end = value_at + value_length
    children = []
    child = (value_end + 3) & ~3
    while child < end:
        record = version_records(block, child)
        children.append(record)
        child = (record[3] + 3) & ~3
    return key, value, children, end


def version_of(found):
    """The version resource: the fixed numbers (file, product) and the strings, per table."""
    blocks = [data for (kind, _, _), data in found.items() if kind == RT_VERSION]
    cases.check(len(blocks) == 1, f"{len(blocks)} version resources, not one")
    key, fixed, children, _ = version_records(blocks[0])
    cases.check(key == "VS_VERSION_INFO", f"the version block is {key!r}")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    cases.check(signature == 0xFEEF04BD, f"fixed version signature {signature:#x}")

    def dotted(ms, ls):
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

    strings, translations = {}, []
    for name, _, tables, _ in children:
        if name == "StringFileInfo":
            for table, _, values, _ in tables:
                strings[table] = {k: v for k, v, _, _ in values}
        elif name == "VarFileInfo":
            for var, value, _, _ in tables:
                if var == "Translation":
                    translations += [struct.unpack_from("<HH", value, i)
                                     for i in range(0, len(value), 4)]
    return dotted(file_ms, file_ls), dotted(product_ms, product_ls), strings, translations


def check_version(check, name, found, version):
    file_version, product_version, strings, translations = version_of(found)
    four = version + ".0"
    check.equal("the fixed file version", file_version, four)
    check.equal("the fixed product version", product_version, four)
    # Russian (0x0419), in Unicode (code page 1200): the table Explorer reads is named by it.
    check.equal("the translations", translations, [(0x0419, 1200)])
    table = strings.get("041904B0", {})
    check.equal("the string tables", list(strings), ["041904B0"])
    wanted = {
        "ProductName": "matchtest",
        "ProductVersion": version,
        "FileVersion": version,
        "FileDescription": DESCRIPTIONS[name],
        "OriginalFilename": f"{name}.exe",
        "InternalName": name,
    }
    for key, value in wanted.items():
        check.equal(key, table.get(key), value)
    copyright_ = table.get("LegalCopyright", "")
    check.true(f"LegalCopyright {copyright_!r} is a copyright of the matchtest developers",
               copyright_.startswith("©") and "matchtest developers" in copyright_)


def check_manifest(check, name, found, version):
    manifests = {key: data for key, data in found.items() if key[0] == RT_MANIFEST}
    # Resource 1 is the manifest the loader reads for a program.
    check.equal("the manifests' names", sorted(key[1] for key in manifests), [1])
    if not manifests:
        return
    root = ElementTree.fromstring(next(iter(manifests.values())))
    identity = root.find(f"{ASM}assemblyIdentity")
    check.true("the manifest names the program itself", identity is not None)
    if identity is not None:
        check.equal("the manifest's version", identity.get("version"), version + ".0")
        check.equal("the manifest's name", identity.get("name"), f"io.github.matchtest.{name}")
    dependencies = [element.attrib for element in
                    root.iterfind(f"{ASM}dependency/{ASM}dependentAssembly/{ASM}assemblyIdentity")]
    check.equal("the assemblies it depends on", dependencies, [COMMON_CONTROLS])
    ids = [element.get("Id") for element in
           root.iterfind(f"{COMPATIBILITY}compatibility/{COMPATIBILITY}application/"
                         f"{COMPATIBILITY}supportedOS")]
    check.equal("the supported systems", sorted(SUPPORTED_OS.get(i, i) for i in ids),
                sorted(SUPPORTED_OS.values()))
    # The windows scale themselves by each monitor's DPI: per monitor (v2, else v1) where the
    # system reads dpiAwareness, and the older setting, per monitor where it can, for Windows 7
    # and 8, which read dpiAware alone.
    settings = f"{V3}application/{V3}windowsSettings/"
    dpi = {element.tag.rsplit("}", 1)[-1]: (element.tag, (element.text or "").strip())
           for element in root.iterfind(settings + "*") if "dpiAware" in element.tag}
    check.equal("the DPI settings", dpi, {
        "dpiAware": (f"{SMI_2005}dpiAware", "true/pm"),
        "dpiAwareness": (f"{SMI_2016}dpiAwareness", "PerMonitorV2, PerMonitor"),
    })


def resources_of(program):
    """The case for one program: its version resource and its manifest."""
    def case(exes, version):
        check = cases.Check()
        found = resources(exes[program])
        check_version(check, program, found, version)
        check_manifest(check, program, found, version)
        if program == "matchtest":  # the icon Explorer shows and the windows take
            check.true("an icon", any(key[0] == RT_ICON_GROUP for key in found))
        check.done()
    return case


for program_name in DESCRIPTIONS:
    CASES.add(program_name, resources_of(program_name))


def run(case, args):
    exes = dict(text.partition("=")[::2] for text in args.exe)
    if case.name not in exes:
        raise cases.Skip(f"{case.name}.exe is not built")
    case.function(exes, args.version)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--version", required=True)
    parser.add_argument("--exe", action="append", default=[], help="NAME=PROGRAM.exe")
    sys.exit(CASES.main(run, parser))
