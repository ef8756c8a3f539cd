#!/usr/bin/python3
"""A Windows exercise made by the generator in a folder deep in the
teacher's documents (over 150 characters, Cyrillic names with blanks),
under Wine: viewer_tests starts every chain program that names a next file,
at 96 and 144 dpi, and checks that the path wraps inside a window grown to
hold it (DeepExercise); then OCR reads the next-path labels it saved, and
every folder name of the deep part must be read whole, ending in its "\\".
Usage: deep_exercise_wine.py QUILLGEN_CLI VIEWER_TESTS VIEWERS_DIR SCREENSHOTS_DIR
Uses WINEPREFIX and DISPLAY from the environment."""
import glob
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from wine import wine, windows_path  # noqa: E402

CLI, VIEWER_TESTS, VIEWERS, SCREENSHOTS = sys.argv[1:5]
DEEP = ["Документы учителя информатики", "Информатика 7Б класс", "Урок 12 Файловая система компьютера",
        "Практическая работа по теме папки и файлы", "упражнение"]
failures = []

with tempfile.TemporaryDirectory() as tmp:
    folder = os.path.join(tmp, *DEEP)
    if len(windows_path(folder)) < 150:
        failures.append(f"the exercise folder {windows_path(folder)!r} is shorter than 150 characters")
    os.makedirs(os.path.dirname(folder))
    r = wine(CLI, "--seed", "3", "--yes", windows_path(folder), timeout=300)
    if r.returncode != 0:
        failures.append(f"quillgen-cli failed ({r.returncode}): {r.stderr.decode(errors='replace')}")
    for old in glob.glob(os.path.join(SCREENSHOTS, "deep_dpi*.png")):
        os.remove(old)
    r = wine(VIEWER_TESTS, "--gtest_filter=*DeepExercise*", f"--viewers={VIEWERS}", f"--screenshots={SCREENSHOTS}",
             f"--exercise={windows_path(folder)}", timeout=600)
    if r.returncode != 0:
        failures.append("viewer_tests DeepExercise failed:\n" + r.stdout.decode(errors="replace")[-6000:])

    labels = sorted(glob.glob(os.path.join(SCREENSHOTS, "deep_dpi*.png")))
    if not labels:
        failures.append("no next-path label was saved")
    for label in labels:
        big = os.path.join(tmp, "ocr.png")
        subprocess.run(["convert", label, "-resize", "200%", big], check=True)
        read = " ".join(subprocess.run(["tesseract", big, "-", "-l", "rus", "--psm", "6"], capture_output=True,
                                       text=True).stdout.split())
        read = read.replace("!\\", "\\")  # tesseract reads the "\" after "ы" as "!\"
        # The first name shares its line with the Latin of the temporary folder.
        for name in DEEP[1:-1]:
            if name + "\\" not in read:
                failures.append(f"{os.path.basename(label)}: OCR misses {name + chr(92)!r} in {read!r}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"every chain program showed its next path whole ({len(labels)} labels read)")
