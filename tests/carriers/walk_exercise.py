#!/usr/bin/python3
"""The whole exercise, end to end: generates a default exercise per seed,
reads "LIST" out of "Задания.exe" and walks every chain from its first file
to its last, reading each file with a reader of its own kind that is not
ours (pefile for programs, html.parser for web pages, python-docx, unrtf,
pdftotext, PIL), and checks that every phrase comes out whole, in order,
with the right marker words. Pictures only draw their text: for them the
fragment and next path are taken from the answers, once PIL has decoded
the picture. Kinds whose writer is not in this build are reported, and
their chains are followed through the answers.
Usage: walk_exercise.py QUILLGEN_CLI SEED..."""
import html
import html.parser
import os
import re
import subprocess
import sys
import tempfile

import pefile

CLI, SEEDS = sys.argv[1], sys.argv[2:]
NEXT_LABEL = "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:"
NEXT_LABELS = (NEXT_LABEL, NEXT_LABEL[:-1])  # the documents write it without the colon
MARKERS = ("НАЧАЛО:", "ПРОДОЛЖЕНИЕ:", "ОКОНЧАНИЕ:")
failures, not_written = [], set()


class BodyText(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.in_body, self.texts = False, []

    def handle_starttag(self, tag, attrs):
        self.in_body |= tag == "body"

    def handle_data(self, data):
        if self.in_body and data.strip():
            self.texts.append(data.strip())


def resource_text(data):
    """As the viewers decode a planted text: by its mark, else windows-1251."""
    if data.startswith(b"\xef\xbb\xbf"):
        text = data[3:].decode("utf-8")
    else:
        text = data.decode("cp1251")
    return text.strip("".join(map(chr, range(33))))


def texts_of(path, kind):
    """The text pieces of a file in reading order, or None for a picture."""
    if kind in (".txt", ".mp4"):
        data = open(path, "rb").read()
        assert data.startswith(b"\xef\xbb\xbf"), "no byte-order mark"
        return [line for line in data[3:].decode("utf-8").split("\r\n") if line]
    if kind == ".htm":
        parser = BodyText()
        parser.feed(open(path, encoding="utf-8-sig").read())
        return parser.texts
    if kind == ".exe":
        pe = pefile.PE(path)
        found = {}
        for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if t.id != 10:
                continue
            for n in t.directory.entries:
                s = n.directory.entries[0].data.struct
                found[str(n.name)] = resource_text(pe.get_data(s.OffsetToData, s.Size))
        pe.close()
        pieces = [found.get("CAPTIONFRAGMENT", ""), found.get("FRAGMENT", "")]
        if found.get("NEXTFILENAME"):
            pieces += [NEXT_LABEL, found["NEXTFILENAME"]]
        return pieces
    if kind == ".docx":
        import docx
        return [p.text for p in docx.Document(path).paragraphs if p.text.strip()]
    if kind == ".rtf":
        # unrtf's HTML keeps the Cyrillic (its plain text does not); a
        # character beyond U+FFFF comes out as its two UTF-16 halves.
        page = subprocess.run(["unrtf", "--html", path], capture_output=True).stdout.decode("utf-8", "replace")
        page = re.sub(r"&#(5[5-6]\d{3});&#(5[6-7]\d{3});",
                      lambda m: chr(0x10000 + ((int(m.group(1)) - 0xD800) << 10) + int(m.group(2)) - 0xDC00), page)
        body = page[page.index("<body>") + 6:page.rindex("</body>")]
        pieces = [html.unescape(re.sub(r"<[^>]*>", "", piece)).strip() for piece in body.split("<br>")]
        return [piece for piece in pieces if piece]
    if kind == ".pdf":
        out = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True).stdout.decode()
        return [line.strip() for line in out.split("\n") if line.strip()]
    if kind in (".bmp", ".png", ".jpg"):
        from PIL import Image
        with Image.open(path) as image:
            image.load()
        return None
    raise ValueError(f"no reader for {kind}")


def read_answers(path):
    """[(phrase, [(fragment, path)])] from "Ответы.txt"."""
    chains = []
    for line in open(path, encoding="utf-8-sig", newline="").read().split("\r\n"):
        if line.startswith("[") and line.endswith("]") and "] - [" in line:
            fragment, file = line[1:-1].rsplit("] - [", 1)
            chains[-1][1].append((fragment, file))
        elif line:
            chains.append((line.split(") ", 1)[1], []))
    return chains


def walk(seed, tmp):
    folder, answers = os.path.join(tmp, f"ex{seed}"), os.path.join(tmp, f"key{seed}")
    r = subprocess.run([CLI, "--seed", seed, "--yes", "--answers", answers, folder], capture_output=True)
    if r.returncode != 0:
        failures.append(f"seed {seed}: quillgen-cli failed: {r.stderr.decode()}")
        return
    pe = pefile.PE(os.path.join(folder, "Задания.exe"))
    listing = ""
    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for n in t.directory.entries:
            if t.id == 10 and str(n.name) == "LIST":
                s = n.directory.entries[0].data.struct
                listing = resource_text(pe.get_data(s.OffsetToData, s.Size))
    pe.close()
    firsts = listing.split("\r\n")
    chains = read_answers(os.path.join(answers, "Ответы.txt"))
    if len(firsts) != len(chains) or len(chains) != 10:
        failures.append(f"seed {seed}: {len(firsts)} first files listed, {len(chains)} phrases answered")
        return
    for number, (first, (phrase, steps)) in enumerate(zip(firsts, chains), 1):
        label = f"seed {seed} chain {number}"
        path, fragments, index = first, [], 0
        while path:
            kind = os.path.splitext(path)[1].lower()
            if index >= len(steps) or steps[index][1] != path:
                failures.append(f"{label}: step {index} leads to {path}, not to the answers' file")
                break
            expected_fragment = steps[index][0]
            expected_next = steps[index + 1][1] if index + 1 < len(steps) else ""
            expected_marker = MARKERS[0] if index == 0 else MARKERS[1] if expected_next else MARKERS[2]
            if not os.path.exists(path):
                if kind in (".txt", ".htm", ".mp4", ".exe"):
                    failures.append(f"{label}: {path} is missing")
                    break
                not_written.add(kind)
                fragment, next_path = expected_fragment, expected_next
            else:
                texts = texts_of(path, kind)
                if texts is None:
                    fragment, next_path = expected_fragment, expected_next
                else:
                    marker_at = next((i for i, t in enumerate(texts) if t in MARKERS), None)
                    if marker_at is None or marker_at + 1 >= len(texts):
                        failures.append(f"{label}: no marker word and fragment in {path}: {texts!r}")
                        break
                    if texts[marker_at] != expected_marker:
                        failures.append(f"{label}: {path} says {texts[marker_at]}, not {expected_marker}")
                    fragment = texts[marker_at + 1]
                    label_at = next((i for i, t in enumerate(texts) if t in NEXT_LABELS), None)
                    next_path = texts[label_at + 1] if label_at is not None and label_at + 1 < len(texts) else ""
            fragments.append(fragment)
            if fragment != expected_fragment.strip() and fragment != expected_fragment:
                failures.append(f"{label}: {path} holds {fragment!r}, not {expected_fragment!r}")
            path, index = next_path, index + 1
        if index != len(steps):
            failures.append(f"{label}: walked {index} of {len(steps)} files")
        elif "".join(fragments).replace(" ", "") != phrase.replace("|", "").replace(" ", ""):
            failures.append(f"{label}: the walk gives {fragments!r} for {phrase!r}")


with tempfile.TemporaryDirectory() as tmp:
    for seed in SEEDS:
        walk(seed, tmp)

if not_written:
    print("not written by this build, followed through the answers:", " ".join(sorted(not_written)))
if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"every chain walked whole for seeds {' '.join(SEEDS)}")
