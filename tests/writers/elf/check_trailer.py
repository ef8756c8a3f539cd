#!/usr/bin/python3
"""The Linux program files our writer makes, read by a reader of our own here.

    check_trailer.py ELF_PLANT LINUX_VIEWERS_DIR

tests/support/elf_trailer.py reads the trailer after the program. Checks
that every written file is the carried program byte for byte followed by
the expected trailer, is executable, and that binutils' readelf reads it
without a complaint.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
from elf_trailer import split  # noqa: E402


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def main(plant, viewers):
    with open(os.path.join(viewers, "chainlink"), "rb") as f:
        chainlink, placeholders = split(f.read())
    with open(os.path.join(viewers, "task"), "rb") as f:
        task, task_entries = split(f.read())
    blank = [(n, b" ") for n in ("CAPTIONFRAGMENT", "COUNT", "FRAGMENT", "INDEX", "NEXTFILENAME")]
    check(placeholders == blank, f"the carried chainlink's placeholders: {placeholders}")
    check(task_entries is None, "the carried task has no trailer")
    for program in (chainlink, task):
        check(program[:4] == b"\x7fELF" and program[4] == 2, "a 64-bit ELF program")

    def entries_of(caption, fragment, next_file):
        return [("CAPTIONFRAGMENT", caption.encode()), ("COUNT", b" "), ("FRAGMENT", fragment.encode()),
                ("INDEX", b" "), ("NEXTFILENAME", next_file.encode() if next_file else b" ")]

    with tempfile.TemporaryDirectory() as tmp:
        nxt = os.path.join(tmp, "Папка", "следующий файл.docx")
        chains = [  # name, fragment, next, index, expected entries
            ("Программа", "", nxt, "0", blank),
            ("first", "Мама мыла", nxt, "0", entries_of("НАЧАЛО:", "Мама мыла", nxt)),
            ("middle", " раму ", nxt, "1", entries_of("ПРОДОЛЖЕНИЕ:", " раму ", nxt)),
            ("last", "мылом.", "", "2", entries_of("ОКОНЧАНИЕ:", "мылом.", "")),
            ("marked", "\ufeff漢字", "", "3", entries_of("ОКОНЧАНИЕ:", "\ufeff\ufeff漢字", "")),
        ]
        for name, fragment, next_file, index, expected in chains:
            path = os.path.join(tmp, name)
            subprocess.run([plant, "chain", path, fragment, next_file, index], check=True)
            with open(path, "rb") as f:
                program, entries = split(f.read())
            check(program == chainlink, f"{name}: the program is the carried chainlink")
            check(entries == expected, f"{name}: {entries}")
            check(os.stat(path).st_mode & 0o777 == 0o755, f"{name}: mode {oct(os.stat(path).st_mode)}")
            readelf = subprocess.run(["readelf", "-h", "-l", "-S", "-d", path], capture_output=True, text=True)
            check(readelf.returncode == 0 and not readelf.stderr, f"{name}: readelf says {readelf.stderr}")

        first_files = [os.path.join(tmp, "а", "один.txt"), os.path.join(tmp, "б", "два")]
        task_path = os.path.join(tmp, "Задания")
        for lines, expected in ((first_files, [("LIST", "".join(l + "\r\n" for l in first_files).encode())]),
                                (first_files[1:], [("LIST", (first_files[1] + "\r\n").encode())]),
                                ([], None)):
            subprocess.run([plant, "task", tmp] + lines, check=True)
            with open(task_path, "rb") as f:
                program, entries = split(f.read())
            check(program == task, "the task program is the carried task")
            check(entries == expected, f"task for {len(lines)} chains: {entries}")
            check(os.stat(task_path).st_mode & 0o777 == 0o755, "the task program is executable")
        check(not os.path.exists(task_path + ".exe"), "no Задания.exe")
    print("The Linux program files read back as written.")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
