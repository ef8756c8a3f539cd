#!/usr/bin/python3
"""Reads the documents that `quillgen-cli write-file` makes with readers
that are not ours: python-docx and zipfile for DOCX, unrtf for RTF, qpdf and
poppler (pdfinfo, pdftotext) for PDF.

Usage: check_documents.py PATH-TO-quillgen-cli
"""
import html
import re
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

import docx

CLI = None
NEXT = "C:\\Упражнение\\папка 2\\следующий.rtf"
FRAGMENT = "Плохой учитель преподносит истину"
DOCX_HEADER = "ЭТО ТЕКСТОВЫЙ ДОКУМЕНТ WORD."
RTF_HEADER = "ЭТО RTF-ФАЙЛ (RICH TEXT FORMAT)."
RTF_NOTE = "В отличии от обычного текстового документа он поддерживает форматирование (оформление) текста."
PDF_HEADER = "ЭТО PDF-ФАЙЛ (PORTABLE DOCUMENT FORMAT)."
PDF_NOTE = "Он предназначен для распространения документов в электронном виде."
HEADING_COLOURS = {"008000", "800000", "000080"}
TEAL, BLACK = "008080", "000000"


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, timeout=60).stdout


class Documents(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="quill-документы-")
        self.addCleanup(self.dir.cleanup)

    def write(self, name, fragment="", next_name="", index=0, seed=None):
        path = Path(self.dir.name) / name
        args = [CLI, "write-file", str(path)]
        if fragment:
            args += ["--fragment", fragment]
        if next_name:
            args += ["--next", next_name]
        args += ["--index", str(index)]
        if seed is not None:
            args += ["--seed", str(seed)]
        run(*args)
        self.assertTrue(path.exists(), name)
        return path

    # --- DOCX -------------------------------------------------------------
    def docx_paragraphs(self, path):
        with zipfile.ZipFile(path) as package:
            self.assertIsNone(package.testzip())
            self.assertIn("[Content_Types].xml", package.namelist())
        result = []
        for p in docx.Document(str(path)).paragraphs:
            self.assertIn(p.alignment, (None, 0))  # left
            runs = [(r.text, r.font.name, r.font.size.pt, bool(r.bold), str(r.font.color.rgb)) for r in p.runs]
            self.assertLessEqual(len(runs), 1)
            result.append(runs[0] if runs else ("",))
        return result

    def test_docx_decoy_and_fragments(self):
        header = (DOCX_HEADER, "Arial", 24.0, True)
        cases = {
            "decoy": ({}, [header, ("",)]),
            "middle": ({"fragment": FRAGMENT, "next_name": NEXT, "index": 2},
                       [header, ("",), ("ПРОДОЛЖЕНИЕ:", "Arial", 16.0, False, TEAL),
                        (FRAGMENT, "Arial", 16.0, True, BLACK), ("",),
                        ("СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ", "Arial", 16.0, False, TEAL),
                        (NEXT, "Arial", 16.0, True, BLACK)]),
            "last": ({"fragment": "a < b & \"c\"", "index": 3},
                     [header, ("",), ("ОКОНЧАНИЕ:", "Arial", 16.0, False, TEAL),
                      ("a < b & \"c\"", "Arial", 16.0, True, BLACK)]),
        }
        for role, (args, expected) in cases.items():
            with self.subTest(role):
                got = self.docx_paragraphs(self.write(role + ".docx", **args))
                self.assertEqual(len(got), len(expected))
                self.assertEqual(got[0][:4], header)
                self.assertIn(got[0][4], HEADING_COLOURS)
                self.assertEqual(got[1:], expected[1:])

    def test_docx_is_russian_and_heading_colours_vary(self):
        colours = set()
        for seed in range(1, 16):
            path = self.write("c.docx", seed=seed)
            colours.add(self.docx_paragraphs(path)[0][4])
        self.assertEqual(colours, HEADING_COLOURS)
        with zipfile.ZipFile(path) as package:
            self.assertIn(b'w:lang w:val="ru-RU"', package.read("word/styles.xml"))

    def test_docx_keeps_the_replacement_character(self):
        fragment = "знак \ufffd на месте"
        got = self.docx_paragraphs(self.write("r.docx", fragment, NEXT, 1))
        self.assertEqual(got[3][0], fragment)

    # --- RTF --------------------------------------------------------------
    def rtf_paragraphs(self, path):
        """Paragraph texts and colours as unrtf reads them."""
        page = run("unrtf", "--html", str(path)).decode("utf-8", "replace")
        # unrtf passes a character beyond U+FFFF on as its two UTF-16 halves.
        page = re.sub(r"&#(5[5-6]\d{3});&#(5[6-7]\d{3});",
                      lambda m: chr(0x10000 + ((int(m.group(1)) - 0xD800) << 10) + int(m.group(2)) - 0xDC00), page)
        body = page[page.index("<body>") + 6:page.rindex("</body>")]
        paragraphs = []
        colour = None
        for piece in body.split("<br>")[:-1]:
            colours = re.findall(r'color="#([0-9a-fA-F]{6})"', piece)
            colour = colours[-1].upper() if colours else colour
            paragraphs.append((html.unescape(re.sub(r"<[^>]*>", "", piece)).strip("\n"), colour))
        return paragraphs

    def test_rtf_decoy_and_fragments(self):
        cases = {
            "decoy": ({}, [RTF_HEADER, RTF_NOTE, ""]),
            "middle": ({"fragment": FRAGMENT, "next_name": NEXT, "index": 1},
                       [RTF_HEADER, RTF_NOTE, "", "ПРОДОЛЖЕНИЕ:", FRAGMENT, "", "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ", NEXT]),
            "first without next, beyond windows-1251": ({"fragment": "Ёлка — «ёж» № 5 ä 😀 {x}"},
                                                        [RTF_HEADER, RTF_NOTE, "", "НАЧАЛО:", "Ёлка — «ёж» № 5 ä 😀 {x}"]),
        }
        for role, (args, expected) in cases.items():
            with self.subTest(role):
                got = self.rtf_paragraphs(self.write("r.rtf", **args))
                self.assertEqual([text for text, _ in got], expected)
                self.assertIn(got[0][1], HEADING_COLOURS)
                if len(got) > 4:
                    self.assertEqual([colour for _, colour in got[3:5]], [TEAL, BLACK])

    # --- PDF --------------------------------------------------------------
    def pdf_check(self, path):
        run("qpdf", "--check", str(path))
        info = run("pdfinfo", str(path)).decode()
        pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
        self.assertRegex(info, r"Page size:\s+595\.\d+ x 841\.\d+ pts \(A4\)")
        return pages

    def page_text(self, path, page):
        return run("pdftotext", "-f", str(page), "-l", str(page), "-layout", str(path), "-").decode()

    def words(self, path, page):
        """Words of a page with their boxes in points, as pdftotext sees them."""
        out = run("pdftotext", "-f", str(page), "-l", str(page), "-bbox", str(path), "-").decode()
        return [(html.unescape(m.group(5)), *map(float, m.group(1, 2, 3, 4)))
                for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', out)]

    def test_pdf_one_page(self):
        path = self.write("x.pdf", FRAGMENT, NEXT, 1)
        self.assertEqual(self.pdf_check(path), 1)
        text = run("pdftotext", str(path), "-").decode()
        lines = [line for line in text.splitlines() if line.strip()]
        self.assertEqual(" ".join(lines[:2]), PDF_HEADER)  # the header wraps once
        for expected in ["ПРОДОЛЖЕНИЕ:", FRAGMENT, "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ", NEXT, "Страница 1 из 1"]:
            self.assertIn(expected, lines)
        self.assertIn(PDF_NOTE, " ".join(lines))

    def test_pdf_three_pages_footers_centring_and_margins(self):
        fragment = " ".join(("предложение" if i % 3 == 0 else "слово") + str(i) for i in range(470))
        path = self.write("long.pdf", fragment, NEXT, 1)
        self.assertEqual(self.pdf_check(path), 3)
        margin = 10 / 25.4 * 72
        width, height = 595.276, 841.89
        for page in (1, 2, 3):
            words = self.words(path, page)
            footer = [w for w in words if w[4] > height - margin]
            body = [w for w in words if w[4] <= height - margin]
            self.assertEqual(" ".join(w[0] for w in footer), f"Страница {page} из 3")
            left, right = footer[0][1], width - footer[-1][3]
            self.assertLessEqual(abs(left - right), 0.75, f"page {page}: {left} vs {right}")  # one pixel at 96 dpi
            self.assertTrue(body)
            for word, x0, y0, x1, y1 in body:
                self.assertGreaterEqual(x0, margin - 0.01, word)
                self.assertLessEqual(x1, width - margin + 0.01, word)
                self.assertGreaterEqual(y0, margin - 0.01, word)
        all_text = re.sub(r"Страница\d+из3", "", "".join(run("pdftotext", str(path), "-").decode().split()))
        self.assertIn("".join(fragment.split()), all_text)

    def test_pdf_path_lines_end_at_delimiters_and_a_tab_reads_as_a_space(self):
        path = ("C:\\Users\\Учитель\\Documents\\Информатика 7Б класс\\Урок 12 Файловая система\\"
                "папкаНомер4\\вложенная папка\\следующий файл.docx")
        pdf = self.write("p.pdf", "раз\tдва", path, 1)
        lines = [line for line in run("pdftotext", str(pdf), "-").decode().splitlines() if line.strip()]
        self.assertIn("раз два", lines)
        start = lines.index("СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ") + 1
        path_lines = lines[start:lines.index("Страница 1 из 1")]
        self.assertGreaterEqual(len(path_lines), 2, path_lines)
        for line in path_lines[:-1]:
            self.assertTrue(line.endswith("\\"), path_lines)
        self.assertEqual("".join(path_lines), path)

    def test_pdf_label_and_path_share_a_page(self):
        """A fragment that ends near the foot of page 2 leaves room for the
        label alone: the label goes over to page 3 with its path."""
        fragment = " ".join(("предложение" if i % 3 == 0 else "слово") + str(i) for i in range(399))
        path = self.write("kept.pdf", fragment, NEXT, 1)
        pages = self.pdf_check(path)
        label_pages = [page for page in range(1, pages + 1) if "СЛЕДУЮЩАЯ ЧАСТЬ В ФАЙЛЕ" in self.page_text(path, page)]
        path_pages = [page for page in range(1, pages + 1) if NEXT in self.page_text(path, page)]
        self.assertEqual(len(label_pages), 1)
        self.assertEqual(label_pages, path_pages)

    def test_pdf_renders_at_a4_96_dpi_in_the_styles_colours(self):
        """Poppler's rendering: page size in pixels, and where each colour lies."""
        cases = {seed: self.write(f"c{seed}.pdf", FRAGMENT, NEXT, 1, seed=seed) for seed in range(1, 10)}
        headings = set()
        for seed, path in cases.items():
            with tempfile.TemporaryDirectory() as out:
                run("pdftoppm", "-r", "96", str(path), out + "/page")
                data = next(Path(out).iterdir()).read_bytes()
            magic, size, depth, pixels = data.split(b"\n", 3)
            self.assertEqual((magic, size, depth), (b"P6", b"794 1123", b"255"))

            def rows_of(colour):
                """Rows holding pixels of exactly `colour` (glyph stems are fully covered)."""
                target = bytes.fromhex(colour)
                rows = set()
                at = pixels.find(target)
                while at >= 0:
                    if at % 3 == 0:
                        rows.add(at // 3 // 794)
                    at = pixels.find(target, at + 1)
                return rows

            heading = [c for c in HEADING_COLOURS if rows_of(c)]
            self.assertEqual(len(heading), 1, f"seed {seed}")
            headings.add(heading[0])
            self.assertLess(max(rows_of(heading[0])), 120)  # the header's two lines
            teal = rows_of(TEAL)
            self.assertTrue(teal)
            self.assertLess(max(teal), 1123 - 38)
            # Only the footer lies in the bottom margin: light grey and its
            # blends with white, ending 10 pixels above the page's edge.
            band = pixels[(1123 - 38) * 794 * 3:]
            inked = {(i // 3) // 794 for i in range(0, len(band), 3) if band[i:i + 3] != b"\xff\xff\xff"}
            self.assertTrue(inked)
            self.assertLessEqual(max(inked) + 1123 - 38, 1123 - 10)
            for i in range(0, len(band), 3):
                r, g, b = band[i:i + 3]
                self.assertTrue(r == g == b >= 180, f"seed {seed}: pixel {(r, g, b)} in the bottom margin")
        self.assertEqual(headings, HEADING_COLOURS)

if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    unittest.main(verbosity=2)
