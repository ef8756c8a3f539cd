#!/usr/bin/python3
"""Under Wine (wine64, x86_64 images): our resource writer against Wine's own
UpdateResourceW for the same requests, and programs planted by our writers
started and read back. Usage: check_wine.py PE_PLANT PLANT_CARRIER FIXTURES_DIR
Uses WINEPREFIX and DISPLAY from the environment."""
import os
import shutil
import subprocess
import sys
import tempfile

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from wine import wine, windows_path  # noqa: E402

PE_PLANT, PLANT_CARRIER, FIXTURES = sys.argv[1:4]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def resources(path):
    pe = pefile.PE(path)
    found = {}
    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for n in t.directory.entries:
            for l in n.directory.entries:
                s = l.data.struct
                key = (t.name and str(t.name) or t.id, n.name and str(n.name) or n.id, l.id)
                found[key] = pe.get_data(s.OffsetToData, s.Size)
    pe.close()
    return found


with tempfile.TemporaryDirectory() as tmp:
    # Our writer and Wine's, the same requests.
    grow = "Фрагмент в 64 КБ. ".encode("cp1251") * 3641
    edits = [
        ("replace a placeholder", "FRAGMENT", "Мама мыла раму".encode("cp1251")),
        ("add a list", "LIST", b"C:\\a\\b.txt\r\nC:\\c.exe\r\n"),
        ("grow past .reloc", "FRAGMENT", grow),
    ]
    for fixture in ("resfixture.exe", "chainlink.exe"):
        for what, name, data in edits:
            label = f"{fixture} {what}"
            data_file = os.path.join(tmp, "data")
            with open(data_file, "wb") as f:
                f.write(data)
            ours, theirs = os.path.join(tmp, "ours.exe"), os.path.join(tmp, "theirs.exe")
            shutil.copy(os.path.join(FIXTURES, fixture), theirs)
            r = wine(os.path.join(FIXTURES, "wine_update.exe"), windows_path(theirs), "10", name, "1049",
                     windows_path(data_file))
            check(r.returncode == 0, f"{label}: Wine's update failed ({r.returncode})")
            r = subprocess.run([PE_PLANT, os.path.join(FIXTURES, fixture), ours, "10", name, "1049", data_file],
                               capture_output=True)
            check(r.returncode == 0, f"{label}: pe_plant failed: {r.stderr.decode()}")
            if not failures:
                check(resources(ours) == resources(theirs), f"{label}: our resources differ from Wine's")
            if fixture == "chainlink.exe" and what == "grow past .reloc":
                r = wine(ours)
                check(r.returncode == 0, f"{label}: the grown program did not run ({r.returncode})")
                text = grow.decode("cp1251").strip()
                check(f"FRAGMENT={text}\n".encode() in r.stdout, f"{label}: the grown program shows another text")

    # Programs written by our writers, started.
    chainlink = os.path.join(FIXTURES, "chainlink.exe")
    next_path = "C:\\Упражнение\\папка\\следующий.docx"
    runs = [
        ("first fragment", ["Мама мыла", next_path, "0"],
         f"CAPTIONFRAGMENT=НАЧАЛО:\nFRAGMENT=Мама мыла\nNEXTFILENAME={next_path}\nCOUNT=\nINDEX=\n"),
        ("last fragment", ["раму.", "", "2"], "CAPTIONFRAGMENT=ОКОНЧАНИЕ:\nFRAGMENT=раму.\nNEXTFILENAME=\nCOUNT=\nINDEX=\n"),
        ("decoy", ["", "", "0"], "CAPTIONFRAGMENT=\nFRAGMENT=\nNEXTFILENAME=\nCOUNT=\nINDEX=\n"),
        ("text outside the code page", ["漢字 и Ω", "", "1"],
         "CAPTIONFRAGMENT=ОКОНЧАНИЕ:\nFRAGMENT=漢字 и Ω\nNEXTFILENAME=\nCOUNT=\nINDEX=\n"),
    ]
    for label, args, expected in runs:
        exe = os.path.join(tmp, "звено.exe")
        r = subprocess.run([PLANT_CARRIER, "chain", chainlink, exe, *args], capture_output=True)
        check(r.returncode == 0, f"{label}: plant_carrier failed: {r.stderr.decode()}")
        r = wine(exe)
        check(r.stdout.decode("utf-8", "replace") == expected, f"{label}: shows {r.stdout!r}")

    folder = os.path.join(tmp, "ex")
    os.mkdir(folder)
    firsts = ["C:\\ex\\один.txt", "C:\\ex\\два\\три.exe"]
    for label, entries, expected in [("two chains", firsts, "LIST=" + "\r\n".join(firsts) + "\n"),
                                     ("no chain", [], "LIST!\n")]:
        r = subprocess.run([PLANT_CARRIER, "task", os.path.join(FIXTURES, "task.exe"), folder, *entries],
                           capture_output=True)
        check(r.returncode == 0, f"task {label}: plant_carrier failed: {r.stderr.decode()}")
        r = wine(os.path.join(folder, "Задания.exe"))
        check(r.stdout.decode("utf-8", "replace") == expected, f"task {label}: shows {r.stdout!r}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("Wine agrees with every update, and the planted programs show their texts")
