#!/usr/bin/python3
"""The real viewers under Wine (x86_64 build), planted by our writers:
a chain file shows its marker word, fragment and next path; a 64 KB fragment
that grows the resources past .reloc still gives a program that starts and
shows it; "Задания.exe" of a whole exercise shows the list of first files.
Usage: check_viewers_wine.py QUILLGEN_CLI WINDOW_PROBE PLANT_CARRIER CHAINLINK
Uses WINEPREFIX and DISPLAY from the environment."""
import os
import sys
import tempfile

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from wine import wine, windows_path  # noqa: E402

CLI, PROBE, PLANT, CHAINLINK = sys.argv[1:5]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def probe(program):
    """(caption, [(class, visible, text)]) of the program's window."""
    r = wine(PROBE, windows_path(program), timeout=90)
    lines = r.stdout.decode("utf-8", "replace").split("\n")
    if r.returncode != 0 or not lines[0].startswith("caption|"):
        failures.append(f"{program}: no window ({r.returncode})")
        return "", []
    controls = [tuple(line.split("|", 2)) for line in lines[1:] if line]
    return lines[0][len("caption|"):], controls


def visible_texts(controls):
    return [text for _, visible, text in controls if visible == "1"]


with tempfile.TemporaryDirectory() as tmp:
    next_path = "C:\\Упражнение\\папка\\следующий.docx"
    cases = [
        ("first", ["--fragment", "Мама мыла", "--next", next_path, "--index", "0"],
         ["НАЧАЛО:", "Мама мыла", "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:", next_path]),
        ("last", ["--fragment", "раму.", "--index", "2"], ["ОКОНЧАНИЕ:", "раму."]),
    ]
    for label, args, shown in cases:
        exe = os.path.join(tmp, f"{label}.exe")
        r = wine(CLI, "write-file", windows_path(exe), *args, timeout=300)
        check(r.returncode == 0, f"{label}: quillgen-cli failed: {r.stderr.decode(errors='replace')}")
        caption, controls = probe(exe)
        texts = visible_texts(controls)
        check(caption == f"{label}.exe", f"{label}: caption {caption!r}")
        for text in shown:
            check(text in texts, f"{label}: {text!r} not shown in {texts!r}")
        if label == "last":
            check("СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:" not in texts, f"{label}: the next-file label is shown")

    # 64 KB: past the command line's limit, so through a file.
    fragment = ("Фрагмент в 64 КБ. " * 3700)[:65536]
    data = os.path.join(tmp, "fragment.txt")
    with open(data, "w", encoding="utf-8") as f:
        f.write(fragment)
    big = os.path.join(tmp, "big.exe")
    r = wine(PLANT, "chain", windows_path(CHAINLINK), windows_path(big), "@" + windows_path(data), "", "1", timeout=300)
    check(r.returncode == 0, f"64 KB: plant_carrier failed: {r.stderr.decode(errors='replace')}")
    def reloc_address(path):
        pe = pefile.PE(path)
        address = next(s.VirtualAddress for s in pe.sections if s.Name.rstrip(b"\0") == b".reloc")
        pe.close()
        return address
    check(reloc_address(big) >= reloc_address(CHAINLINK) + 0x10000, "64 KB: .reloc did not move behind the resources")
    _, controls = probe(big)
    check(fragment.strip() in visible_texts(controls), "64 KB: the fragment is not shown whole")

    # A whole exercise: "Задания.exe" lists the first file of every chain.
    folder = os.path.join(tmp, "ex")
    r = wine(CLI, "--seed", "1", "--yes", windows_path(folder), timeout=300)
    check(r.returncode == 0, f"exercise: quillgen-cli failed ({r.returncode})")
    task = os.path.join(folder, "Задания.exe")
    pe = pefile.PE(task)
    listing = None
    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for n in t.directory.entries:
            if t.id == 10 and str(n.name) == "LIST":
                s = n.directory.entries[0].data.struct
                listing = pe.get_data(s.OffsetToData, s.Size).decode("cp1251")
    pe.close()
    check(listing is not None and listing.endswith("\r\n"), "exercise: no LIST ending in CR LF")
    firsts = listing.split("\r\n")[:-1] if listing else []
    check(len(firsts) == 10, f"exercise: {len(firsts)} first files")
    caption, controls = probe(task)
    check(caption == "Задание", f"task: caption {caption!r}")
    view = "".join(text for _, _, text in controls)
    for i, first in enumerate(firsts, 1):
        check(f"{i}) {first}" in view, f"task: line {i} {first!r} not shown")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("the real viewers show what our writers planted")
