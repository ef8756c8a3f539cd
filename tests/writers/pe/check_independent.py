#!/usr/bin/python3
"""Reads the images our resource writer makes with independent readers:
pefile (resource tree, checksum, sections, relocations, imports) and
wrestool (icoutils), on our fixtures for both targets and on the viewers
the generator carries.
Usage: check_independent.py PE_PLANT FIXTURES_PREFIX VIEWERS_DIR"""
import os
import subprocess
import sys
import tempfile

import pefile

PE_PLANT, PREFIX, VIEWERS = sys.argv[1:4]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def name_of(entry):
    return str(entry.name) if entry.name is not None else entry.id


def resources(pe):
    """{(type, name, language): (data, code page)} as pefile reads them."""
    found = {}
    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for n in t.directory.entries:
            for l in n.directory.entries:
                s = l.data.struct
                found[(name_of(t), name_of(n), l.id)] = (pe.get_data(s.OffsetToData, s.Size), s.CodePage)
    return found


def relocations(pe):
    if not hasattr(pe, "DIRECTORY_ENTRY_BASERELOC"):
        return []
    return [(e.rva, e.type) for block in pe.DIRECTORY_ENTRY_BASERELOC for e in block.entries]


def imports(pe):
    return [(d.dll, [(i.name, i.address) for i in d.imports]) for d in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])]


EDITS = [
    ("replace a placeholder", "FRAGMENT", b"\xcd\xc0\xd7\xc0\xcb\xce\x3a"),
    ("add a list", "LIST", b"C:\\a\\b.txt\r\nC:\\c.exe\r\n"),
    ("grow past .reloc", "FRAGMENT", bytes(range(256)) * 256),
]

with tempfile.TemporaryDirectory() as tmp:
    images = [(f"{arch} {fixture}", os.path.join(PREFIX + arch, fixture))
              for arch in ("i686", "x86_64") for fixture in ("resfixture.exe", "chainlink.exe", "task.exe")]
    images += [(f"viewer {name}", os.path.join(VIEWERS, name)) for name in ("task.exe", "chainlink.exe")]
    for image_label, source in images:
        before = pefile.PE(source)
        for what, name, data in EDITS:
            label = f"{image_label} {what}"
            data_file, out = os.path.join(tmp, "data"), os.path.join(tmp, "out.exe")
            with open(data_file, "wb") as f:
                f.write(data)
            r = subprocess.run([PE_PLANT, source, out, "10", name, "1049", data_file], capture_output=True)
            if r.returncode != 0:
                failures.append(f"{label}: pe_plant failed: {r.stderr.decode()}")
                continue
            after = pefile.PE(out)
            expected = resources(before)
            old = expected.get((10, name, 1049))
            expected[(10, name, 1049)] = (data, old[1] if old else 0)
            check(resources(after) == expected, f"{label}: resource tree differs")
            check(after.OPTIONAL_HEADER.CheckSum == after.generate_checksum(), f"{label}: checksum")
            check(relocations(after) == relocations(before), f"{label}: base relocations differ")
            check(imports(after) == imports(before), f"{label}: imports differ")
            opt = after.OPTIONAL_HEADER
            last_end, last_raw = 0, 0
            for s in sorted(after.sections, key=lambda s: s.VirtualAddress):
                check(s.VirtualAddress >= last_end, f"{label}: section {s.Name} overlaps in memory")
                check(s.VirtualAddress % opt.SectionAlignment == 0, f"{label}: section {s.Name} misaligned")
                last_end = s.VirtualAddress + -(-max(s.Misc_VirtualSize, 1) // opt.SectionAlignment) * opt.SectionAlignment
                if s.SizeOfRawData:
                    check(s.PointerToRawData >= last_raw, f"{label}: section {s.Name} overlaps in the file")
                    check(s.PointerToRawData % opt.FileAlignment == 0, f"{label}: section {s.Name} raw misaligned")
                    last_raw = s.PointerToRawData + s.SizeOfRawData
            check(opt.SizeOfImage == last_end, f"{label}: SizeOfImage {opt.SizeOfImage:#x} != {last_end:#x}")
            check(last_raw <= os.path.getsize(out), f"{label}: sections run past the file")
            for warning in after.get_warnings():
                failures.append(f"{label}: pefile warns: {warning}")
            w = subprocess.run(["wrestool", "-x", "--raw", "--type=10", f"--name={name}", "--language=1049", out],
                               capture_output=True)
            check(w.returncode == 0 and w.stdout == data, f"{label}: wrestool reads other data")
            after.close()
        before.close()

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("pefile and wrestool agree with every edit")
