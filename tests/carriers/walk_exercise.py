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

With --target linux the exercises are Linux ones: the task program is
"Задания" and the programs have no extension; their texts are read from the
trailer after the program by the tests' own reader (tests/support). The
phrases then stand on lines 1, 11, 21 and 31 with eleven fragments each, so
that the chains go through every kind of file. Each seed is made for
Windows too, in the same folder, and its answer key must be the Linux one
but for the programs' paths.
Usage: walk_exercise.py QUILLGEN_CLI [--target linux] SEED..."""
import html
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import elf_trailer  # noqa: E402

CLI, SEEDS = sys.argv[1], sys.argv[2:]
LINUX = SEEDS[:2] == ["--target", "linux"]
if LINUX:
    SEEDS = SEEDS[2:]
# Every kind a plan can choose (".bmp" is drawn only now and then).
EVERY_KIND = {".txt", ".mp4", ".htm", ".docx", ".rtf", ".png", ".jpg", "program"}
WORDS = "раз|два|три|четыре|пять|шесть|семь|восемь|девять|десять|одиннадцать"
NEXT_LABEL = "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ:"
NEXT_LABELS = (NEXT_LABEL, NEXT_LABEL[:-1])  # the documents write it without the colon
MARKERS = ("НАЧАЛО:", "ПРОДОЛЖЕНИЕ:", "ОКОНЧАНИЕ:")
failures, not_written, kinds_read = [], set(), set()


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


def trailer_texts(path):
    """The planted texts of a Linux program, by name: UTF-8, a leading mark dropped."""
    with open(path, "rb") as f:
        data = f.read()
    assert data.startswith(b"\x7fELF"), "not an ELF program"
    assert os.access(path, os.X_OK), "not executable"
    _, entries = elf_trailer.split(data)
    texts = {}
    for name, value in entries or []:
        text = value.decode("utf-8")
        texts[name] = (text[1:] if text.startswith("\ufeff") else text).strip("".join(map(chr, range(33))))
    return texts


def kind_of(path):
    """The reader a path needs: its extension, or "program" for a Linux program."""
    kind = os.path.splitext(path)[1].lower()
    if LINUX and kind not in (".txt", ".mp4", ".htm", ".docx", ".rtf", ".pdf", ".bmp", ".png", ".jpg"):
        return "program"
    return kind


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
    if kind == "program":
        found = trailer_texts(path)
        pieces = [found.get("CAPTIONFRAGMENT", ""), found.get("FRAGMENT", "")]
        if found.get("NEXTFILENAME"):
            pieces += [NEXT_LABEL, found["NEXTFILENAME"]]
        return pieces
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


def task_list(folder):
    """The list planted into the task program."""
    if LINUX:
        return trailer_texts(os.path.join(folder, "Задания")).get("LIST", "")
    pe = pefile.PE(os.path.join(folder, "Задания.exe"))
    listing = ""
    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for n in t.directory.entries:
            if t.id == 10 and str(n.name) == "LIST":
                s = n.directory.entries[0].data.struct
                listing = resource_text(pe.get_data(s.OffsetToData, s.Size))
    pe.close()
    return listing


def same_program(windows, linux):
    """A Linux program's path stands for the Windows one: without ".exe",
    or numbered from 100 where the bare name is taken (a folder of that name)."""
    if not windows.endswith(".exe"):
        return False
    bare = windows[:-4]
    number = linux[len(bare):]
    return linux == bare or (linux.startswith(bare) and number.isdigit() and int(number) >= 100
                             and os.path.exists(bare))


def compare_with_windows(seed, folder, answers, tmp):
    """The Windows exercise of the same seed, made in the same folder, has the same answer key."""
    key = os.path.join(tmp, f"windows-key{seed}")
    r = subprocess.run([CLI, "--seed", seed, "--yes", "--answers", key, "--phrases", phrases_file(tmp), folder],
                       capture_output=True)
    if r.returncode != 0:
        return f"seed {seed}: the Windows exercise failed: {r.stderr.decode()}"
    windows = read_answers(os.path.join(key, "Ответы.txt"))
    shutil.rmtree(folder)
    os.rename(folder + ".linux", folder)
    linux = read_answers(os.path.join(answers, "Ответы.txt"))
    if [phrase for phrase, _ in windows] != [phrase for phrase, _ in linux]:
        return f"seed {seed}: the phrases differ"
    programs = 0
    for (_, w_steps), (_, l_steps) in zip(windows, linux):
        for (w_fragment, w_path), (l_fragment, l_path) in zip(w_steps, l_steps):
            if w_fragment != l_fragment or len(w_steps) != len(l_steps):
                return f"seed {seed}: {w_fragment!r} and {l_fragment!r} differ"
            if w_path != l_path and not same_program(w_path, l_path):
                return f"seed {seed}: {w_path} on Windows is {l_path} on Linux"
            programs += w_path != l_path
    return None if programs else f"seed {seed}: no program in the chains"


def phrases_file(tmp):
    """Phrases in the groups of lines 0-9, 10-19, 20-29 and 30-39, each through the whole plan."""
    path = os.path.join(tmp, "phrases.txt")
    lines = [""] * 31
    for group, line in enumerate((0, 10, 20, 30), 1):
        lines[line] = f"Группа {group}: " + WORDS
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
    return path


def walk(seed, tmp):
    folder, answers = os.path.join(tmp, f"ex{seed}"), os.path.join(tmp, f"key{seed}")
    extra = ["--target", "linux", "--phrases", phrases_file(tmp)] if LINUX else []
    r = subprocess.run([CLI, "--seed", seed, "--yes", "--answers", answers, *extra, folder], capture_output=True)
    if r.returncode != 0:
        failures.append(f"seed {seed}: quillgen-cli failed: {r.stderr.decode()}")
        return
    listing = task_list(folder)
    if LINUX:
        os.rename(folder, folder + ".linux")
        problem = compare_with_windows(seed, folder, answers, tmp)
        if problem:
            failures.append(problem)
    firsts = listing.split("\r\n")
    chains = read_answers(os.path.join(answers, "Ответы.txt"))
    if len(firsts) != len(chains) or len(chains) != (4 if LINUX else 10):
        failures.append(f"seed {seed}: {len(firsts)} first files listed, {len(chains)} phrases answered")
        return
    for number, (first, (phrase, steps)) in enumerate(zip(firsts, chains), 1):
        label = f"seed {seed} chain {number}"
        path, fragments, index = first, [], 0
        while path:
            kind = kind_of(path)
            if index >= len(steps) or steps[index][1] != path:
                failures.append(f"{label}: step {index} leads to {path}, not to the answers' file")
                break
            expected_fragment = steps[index][0]
            expected_next = steps[index + 1][1] if index + 1 < len(steps) else ""
            expected_marker = MARKERS[0] if index == 0 else MARKERS[1] if expected_next else MARKERS[2]
            if not os.path.exists(path):
                if kind in (".txt", ".htm", ".mp4", ".exe", "program"):
                    failures.append(f"{label}: {path} is missing")
                    break
                not_written.add(kind)
                fragment, next_path = expected_fragment, expected_next
            else:
                texts = texts_of(path, kind)
                kinds_read.add(kind)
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

if LINUX and not EVERY_KIND <= kinds_read:
    failures.append(f"the chains went through {sorted(kinds_read)}, not every kind {sorted(EVERY_KIND)}")
if not_written:
    print("not written by this build, followed through the answers:", " ".join(sorted(not_written)))
if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"every chain walked whole for seeds {' '.join(SEEDS)}" + (" (Linux exercises)" if LINUX else ""))
