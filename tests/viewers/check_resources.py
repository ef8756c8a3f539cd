#!/usr/bin/python3
"""Reads the built viewers with pefile (an independent PE reader) and checks
what the generator and Windows rely on: the chainlink placeholders, no
"LIST" in task, the manifest, the icon sizes, a static GUI program (the
version block: tests/packaging/check_version_info.py).

    check_resources.py TASK.exe CHAINLINK.exe
"""
import struct
import sys

import pefile

RT_ICON, RT_RCDATA, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 10, 14, 16, 24
PLACEHOLDERS = ["CAPTIONFRAGMENT", "COUNT", "FRAGMENT", "INDEX", "NEXTFILENAME"]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def entries(pe, type_id):
    """{name: {language: bytes}} of one resource type."""
    out = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return out
    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if t.id != type_id:
            continue
        for n in t.directory.entries:
            name = str(n.name) if n.name is not None else n.id
            for lang in n.directory.entries:
                rva, size = lang.data.struct.OffsetToData, lang.data.struct.Size
                out.setdefault(name, {})[lang.id] = pe.get_data(rva, size)
    return out


def check_viewer(path, name):
    pe = pefile.PE(path)
    check(pe.OPTIONAL_HEADER.Subsystem == 2, f"{name}: not a GUI program")
    imports = [e.dll.decode().lower() for e in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])]
    check(not any("libstdc++" in d or "libgcc" in d or "winpthread" in d for d in imports),
          f"{name}: needs MinGW DLLs {imports}")
    manifest = b"".join(v for langs in entries(pe, RT_MANIFEST).values() for v in langs.values())
    check(b"Microsoft.Windows.Common-Controls" in manifest and b'version="6.0.0.0"' in manifest,
          f"{name}: manifest lacks common controls 6")
    check(b'level="asInvoker"' in manifest, f"{name}: manifest lacks asInvoker")
    groups = entries(pe, RT_GROUP_ICON)
    check(len(groups) == 1, f"{name}: expected one icon group, found {len(groups)}")
    for langs in groups.values():
        for data in langs.values():
            count = struct.unpack_from("<HHH", data)[2]
            sizes = sorted((data[6 + 14 * i] or 256) for i in range(count))
            check(sizes[0] == 16 and sizes[-1] == 256, f"{name}: icon sizes {sizes}, want 16 to 256")
    return pe


def main():
    task_path, chainlink_path = sys.argv[1:3]
    task = check_viewer(task_path, "task")
    chainlink = check_viewer(chainlink_path, "chainlink")
    check("LIST" not in entries(task, RT_RCDATA), "task: carries a LIST resource")
    rcdata = entries(chainlink, RT_RCDATA)
    check(sorted(rcdata) == PLACEHOLDERS, f"chainlink: RT_RCDATA names {sorted(rcdata)}")
    for name in PLACEHOLDERS:
        check(rcdata.get(name) == {1049: b" "}, f"chainlink: {name} is {rcdata.get(name)}, want one blank in 1049")
    for path in (task_path, chainlink_path):
        with open(path, "rb") as f:
            print(f"{path}: {len(f.read())} bytes")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
