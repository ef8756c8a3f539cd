#!/usr/bin/python3
"""Reads the version block and the manifest of Windows programs with pefile
(an independent PE reader): the numbers and texts Explorer shows in a file's
properties are the project's version, the description is Russian.

    check_version_info.py VERSION PROGRAM.exe...
"""
import re
import sys
import xml.etree.ElementTree as ET

import pefile

VERSION = sys.argv[1]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def strings_of(pe):
    found = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                found.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return found


def manifest_version(pe):
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]:
            data = kind.directory.entries[0].directory.entries[0].data.struct
            root = ET.fromstring(pe.get_data(data.OffsetToData, data.Size))
            return root.find("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity").get("version")
    return None


def main():
    major, minor, patch = (int(n) for n in VERSION.split("."))
    for path in sys.argv[2:]:
        name = re.sub(r"\.exe$", "", path.replace("\\", "/").split("/")[-1])
        pe = pefile.PE(path)
        fixed = pe.VS_FIXEDFILEINFO[0] if hasattr(pe, "VS_FIXEDFILEINFO") else None
        numbers = (major << 16 | minor, patch << 16)
        check(fixed is not None and (fixed.FileVersionMS, fixed.FileVersionLS) == numbers
              and (fixed.ProductVersionMS, fixed.ProductVersionLS) == numbers,
              f"{name}: the version numbers are not {VERSION}.0")
        texts = strings_of(pe)
        check(texts.get("FileVersion") == VERSION and texts.get("ProductVersion") == VERSION,
              f"{name}: file and product version {texts.get('FileVersion')}, {texts.get('ProductVersion')}")
        check(texts.get("ProductName") == "Quill" and texts.get("OriginalFilename") == name + ".exe",
              f"{name}: product {texts.get('ProductName')}, file name {texts.get('OriginalFilename')}")
        description = texts.get("FileDescription", "")
        check(re.search("[а-яё]{4}", description) is not None, f"{name}: the description is not Russian: {description!r}")
        check("MIT" in texts.get("LegalCopyright", ""), f"{name}: no licence in {texts.get('LegalCopyright')!r}")
        check(manifest_version(pe) == VERSION + ".0", f"{name}: the manifest names version {manifest_version(pe)}")
        print(f"{name}: {VERSION}, {description}")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
