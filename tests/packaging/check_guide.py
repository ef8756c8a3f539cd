#!/usr/bin/python3
"""Reads the teacher's guide as a PDF reader would, with tools that are not
ours (qpdf, poppler, Pillow): a valid file of A4 pages, every heading of the
Markdown source in its text, every picture the source names in it at the
picture's own size and with the picture's own pixels. Every version the
source names is this one: a new version's guide says so.

    check_guide.py GUIDE.pdf GUIDE.md VERSION
"""
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image

PDF, SOURCE, VERSION = sys.argv[1:4]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    print(("ok: " if condition else "FAIL: ") + message)


def run(*args):
    return subprocess.run(args, check=True, capture_output=True).stdout.decode()


def words(text):
    return " ".join(re.sub(r"[*`]", "", text).split())


def main():
    source = open(SOURCE, encoding="utf-8-sig").read()
    headings = [words(line.lstrip("#")) for line in source.splitlines() if line.startswith("#")]
    pictures = re.findall(r"^!\[[^\]]*\]\(([^)]+)\)$", source, re.M)
    versions = set(re.findall(r"\b\d+\.\d+\.\d+\b", source))
    check(versions == {VERSION}, f"the guide names version {VERSION} and no other: {sorted(versions)}")

    run("qpdf", "--check", PDF)
    info = run("pdfinfo", PDF)
    pages = int(re.search(r"Pages:\s+(\d+)", info).group(1))
    sizes = set(re.findall(r"Page\s+\d+ size:\s+([\d.]+ x [\d.]+)", run("pdfinfo", "-l", str(pages), PDF)))
    check(sizes == {"595.276 x 841.89"}, f"{pages} pages, all A4: {sizes}")
    text = words(run("pdftotext", PDF, "-"))
    missing = [h for h in headings if h not in text]
    check(headings and not missing, f"the text has all {len(headings)} headings; missing: {missing}")
    check(f"Страница {pages} из {pages}" in text, "every page has its number")

    listed = run("pdfimages", "-list", PDF).splitlines()[2:]
    check(len(listed) == len(pictures), f"{len(listed)} images for {len(pictures)} pictures")
    with tempfile.TemporaryDirectory() as scratch:
        run("pdfimages", "-png", PDF, os.path.join(scratch, "image"))
        extracted = sorted(os.listdir(scratch))
        for name, path in zip(extracted, pictures):
            original = Image.open(os.path.join(os.path.dirname(SOURCE), path)).convert("RGB")
            image = Image.open(os.path.join(scratch, name)).convert("RGB")
            check(image.size == original.size and image.tobytes() == original.tobytes(),
                  f"{path}: {original.size[0]}×{original.size[1]}, its pixels as they are")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
