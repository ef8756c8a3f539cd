#!/usr/bin/python3
"""Checks the picture files that picture_samples writes with independent
decoders: Pillow (zlib, libjpeg) for the pixels, cjpeg for the JPEG tables,
and reads texts back by comparing each glyph with FreeType's rendering
(through Pillow) of the same fonts.

    check_pictures.py PATH_TO_picture_samples
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont, ImageStat

BOX = (255, 255, 230)
W, H = 1000, 500
TEXTS_BOTTOM = 480  # the boxes end above the credit
ROLE_FRAGMENT, ROLE_NEXT = 2, 4
LIBERATION = "/usr/share/fonts/truetype/liberation2/LiberationSans-%s.ttf"
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
# What the samples hold beyond Liberation Sans: drawn from DejaVu Sans, or
# (no font has it) as U+FFFD from DejaVu Sans; a tab as a blank.
SECOND_FONT = {"✓", "★", "😀", "\ufffd"}
SHOWN_AS = {"🍎": "\ufffd"}
BLANKS = " \t"

# The standard quantisation tables (JPEG Annex K), in natural order.
STD_LUMA = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55,
            14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62,
            18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
            49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
STD_CHROMA = [17, 18, 24, 47] + [99] * 4 + [18, 21, 26, 66] + [99] * 4 + \
             [24, 26, 56] + [99] * 5 + [47, 66] + [99] * 6 + [99] * 32

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def ijg_table(table, quality):
    scale = 5000 // quality if quality < 50 else 200 - quality * 2
    return [min(max((v * scale + 50) // 100, 1), 255) for v in table]


def png_chunks(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, chunks = 8, []
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        chunks.append((data[at + 4:at + 8].decode("ascii"), data[at + 8:at + 8 + length]))
        at += 12 + length
    return chunks


def psnr(a, b):
    squares = ImageStat.Stat(ImageChops.difference(a, b)).sum2
    mse = sum(squares) / (3 * a.size[0] * a.size[1])
    return float("inf") if mse == 0 else 10 * math.log10(255 * 255 / mse)


def clip(box):
    x, y, w, h = box
    return max(x, 0), max(y, 0), min(x + w, W), min(y + h, H)


def check_box(pixels, box, name):
    """Every pixel of a text box is the box colour or a glyph's mix of the
    box colour and black; most of the box is bare."""
    x0, y0, x1, y1 = clip(box)
    bare = 0
    bad = None
    for y in range(y0, y1):
        for x in range(x0, x1):
            r, g, b = pixels[x, y]
            if (r, g, b) == BOX:
                bare += 1
            elif abs(r - g) > 1 or abs(b - round(230 * r / 255)) > 2:
                bad = bad or (x, y, (r, g, b))
    check(bad is None, f"{name}: box {box} has a pixel that is neither box nor glyph: {bad}")
    check(bare > (x1 - x0) * (y1 - y0) // 2, f"{name}: box {box} is mostly not the box colour")


class GlyphReader:
    """Reads a line back glyph by glyph: at each pen position the layout
    gives, the glyph drawn is compared with FreeType's rendering of every
    character of the picture (and of the empty box of a missing glyph), the
    neighbours drawn as expected; the expected character must match best."""

    def __init__(self):
        self.fonts = {}

    def font(self, ch, line):
        second = SHOWN_AS.get(ch, ch) in SECOND_FONT
        key = (second, line["bold"], line["pixels"])
        if key not in self.fonts:
            path = DEJAVU if second else LIBERATION % ("Bold" if line["bold"] else "Regular")
            self.fonts[key] = ImageFont.truetype(path, line["pixels"], layout_engine=ImageFont.Layout.BASIC)
        return self.fonts[key]

    def render(self, ch, line, pen, box):
        im = Image.new("L", (box[2] - box[0], box[3] - box[1]), 0)
        if ch not in BLANKS:
            ImageDraw.Draw(im).text((pen - box[0], line["baseline"] - box[1]), SHOWN_AS.get(ch, ch), fill=255,
                                    font=self.font(ch, line), anchor="ls")
        return im

    @staticmethod
    def distance(a, b):
        """0 for the same ink, 1 for ink in different places; blurred, so that
        the two rasterisers' differences of a pixel weigh little."""
        a, b = a.filter(ImageFilter.GaussianBlur(0.7)), b.filter(ImageFilter.GaussianBlur(0.7))
        total = ImageStat.Stat(a).sum[0] + ImageStat.Stat(b).sum[0]
        return ImageStat.Stat(ImageChops.difference(a, b)).sum[0] / total if total else 0.0

    def misread(self, picture, line, text):
        """The characters of `text` (the line's text or a changed one) that do
        not match best where the layout put them: (character, read as)."""
        x, y, w, h = line["box"]
        pens = line["pens"]
        ends = pens[1:] + [x + w]
        candidates = sorted(set(text) | {"\uffff"})  # U+FFFF: the empty box of a missing glyph
        ink = ImageChops.invert(picture.getchannel("R"))  # black over the pale box
        wrong = []
        for i, (ch, pen, end) in enumerate(zip(text, pens, ends)):
            if ch in BLANKS:
                continue
            box = (max(pen - 3, x), y, min(end + 3, x + w), y + h)
            ours = ink.crop(box)
            around = Image.new("L", ours.size, 0)
            for k in range(max(i - 3, 0), min(i + 4, len(text))):
                if k != i:
                    around = ImageChops.lighter(around, self.render(text[k], line, pens[k], box))
            scores = {c: self.distance(ours, ImageChops.lighter(around, self.render(c, line, pen, box)))
                      for c in candidates}
            best = min(scores, key=scores.get)
            # Cyrillic and Latin "а", "о", "с" … share their glyphs: a tie is a match.
            if scores[ch] > scores[best] + 0.01 or scores[ch] > 0.3:
                wrong.append((ch, best))
        return wrong


def main():
    samples = sys.argv[1]
    work = tempfile.mkdtemp(prefix="quill-pictures-")
    try:
        subprocess.run([samples, work], check=True)
        manifest = json.load(open(os.path.join(work, "manifest.json"), encoding="utf-8"))
        f = lambda name: os.path.join(work, name)

        # A 5 x 3 canvas: BMP rows padded to four bytes, exact pixels in BMP and PNG.
        expected = [(x * 60, y * 120, 255 - x * 50) for y in range(3) for x in range(5)]
        check(os.path.getsize(f("small.bmp")) == 54 + 3 * 16, "small.bmp: rows are not padded to 16 bytes")
        for ext in ("bmp", "png"):
            im = Image.open(f("small." + ext))
            check(im.mode == "RGB" and list(im.getdata()) == expected, f"small.{ext}: pixels differ")
        check(Image.open(f("small.jpg")).size == (5, 3), "small.jpg: size is not 5 x 3")

        # The backgrounds: the right size, opaque, and all different.
        means = []
        for n in range(12):
            im = Image.open(f"{work}/background{n}.bmp")
            check(im.size == (W, H) and im.mode == "RGB", f"background {n}: {im.size} {im.mode}")
            means.append(im.resize((8, 4), Image.BILINEAR).tobytes())
        for i in range(12):
            for j in range(i + 1, 12):
                diff = sum(abs(a - b) for a, b in zip(means[i], means[j])) / len(means[i])
                check(diff > 12, f"backgrounds {i} and {j} look alike (mean difference {diff:.1f})")

        # JPEG on every background, with and without texts, stays close to the bitmap.
        for n in range(12):
            for role in ("decoy", "chain"):
                quality = psnr(Image.open(f"{work}/{role}{n}.jpg").convert("RGB"), Image.open(f"{work}/{role}{n}.bmp"))
                check(quality >= 35, f"{role} on background {n}: JPEG PSNR {quality:.1f} dB below 35 dB")

        # cjpeg at quality 89 on the same bitmap: the reference for the tables.
        reference = None
        if shutil.which("cjpeg"):
            subprocess.run(["cjpeg", "-quality", "89", "-outfile", f("reference.jpg"), f("decoy.bmp")], check=True)
            reference = Image.open(f("reference.jpg")).quantization

        credit = manifest["credit"]
        credit_area = (credit[0], credit[1], credit[2] + 1, credit[3] + 1)  # with the shadow
        reader = GlyphReader()
        read_back = {("long300_120", "bmp"), ("long300_120", "png"), ("long300_120", "jpg"),
                     ("symbols", "png"), ("shrunk", "png")}
        for sample in manifest["samples"]:
            name = sample["name"]
            lines = sample["lines"]
            bmp = Image.open(f(name + ".bmp"))
            png = Image.open(f(name + ".png"))
            jpg = Image.open(f(name + ".jpg"))
            for im, ext in ((bmp, "bmp"), (png, "png"), (jpg, "jpg")):
                check(im.size == (W, H), f"{name}.{ext}: size {im.size}")
                check(im.mode == "RGB", f"{name}.{ext}: mode {im.mode}")

            chunks = png_chunks(f(name + ".png"))
            ihdr = chunks[0][1]
            check(chunks[0][0] == "IHDR" and ihdr[8:13] == bytes([8, 2, 0, 0, 0]),
                  f"{name}.png: not 8-bit truecolour, deflate, non-interlaced")
            check({c for c, _ in chunks} <= {"IHDR", "IDAT", "IEND"}, f"{name}.png: chunks {[c for c, _ in chunks]}")
            check(png.tobytes() == bmp.tobytes(), f"{name}.png: pixels differ from {name}.bmp")

            raw = open(f(name + ".jpg"), "rb").read()
            check(b"\xff\xc0" in raw and b"\xff\xc2" not in raw, f"{name}.jpg: not baseline")
            check("jfif" in jpg.info and not jpg.info.get("progressive"), f"{name}.jpg: not a sequential JFIF")
            tables = jpg.quantization
            check(list(tables[0]) == ijg_table(STD_LUMA, 89) and list(tables[1]) == ijg_table(STD_CHROMA, 89),
                  f"{name}.jpg: tables are not the IJG tables at quality 89: {tables}")
            if reference is not None:
                check({k: list(v) for k, v in tables.items()} == {k: list(v) for k, v in reference.items()},
                      f"{name}.jpg: tables differ from cjpeg -quality 89")
            # Lines of black text on pale boxes are the hardest for JPEG: a
            # picture with long texts is allowed a few dB less.
            floor = 35 if name in ("decoy", "first", "middle", "last") else 30
            quality = psnr(jpg.convert("RGB"), bmp)
            check(quality >= floor, f"{name}.jpg: PSNR {quality:.1f} dB below {floor} dB")

            # The whole fragment and the whole next path are laid out, on
            # boxes inside the picture and above the credit.
            path_lines = "".join(line["text"] for line in lines if line["role"] == ROLE_NEXT)
            check(path_lines == sample["next"] or not sample["fragment"], f"{name}: path lines {path_lines!r}")
            fragment_lines = "".join(line["text"] for line in lines if line["role"] == ROLE_FRAGMENT)
            squeeze = lambda text: "".join(c for c in text if c not in BLANKS)
            check(squeeze(fragment_lines) == squeeze(sample["fragment"]), f"{name}: fragment lines {fragment_lines!r}")
            for line in lines:
                x, y, w, h = line["box"]
                check(x >= 0 and x + w <= W and y >= 0 and y + h <= TEXTS_BOTTOM,
                      f"{name}: box {line['box']} of {line['text']!r} is not inside the picture above the credit")

            pixels = bmp.load()
            for line in lines:
                check_box(pixels, line["box"], name)

            # Outside the boxes and the credit the background is untouched:
            # a decoy shows nothing else, and no text runs past its box but
            # by the pixel or two a glyph may reach beyond its advance.
            background = Image.open(f"{work}/background{sample['background']}.bmp")
            changed = ImageChops.difference(bmp, background).convert("L").point(lambda v: 255 if v else 0)
            for x0, y0, x1, y1 in [clip(line["box"]) for line in lines] + [clip(credit_area)]:
                ImageDraw.Draw(changed).rectangle((x0 - 2, y0, x1 + 1, y1 - 1), fill=0)
            check(changed.getbbox() is None, f"{name}: pixels in {changed.getbbox()} outside the texts differ from the background")

            background = background.load()
            x0, y0, x1, y1 = clip(credit_area)
            credit_pixels = [(pixels[x, y], background[x, y]) for y in range(y0, y1) for x in range(x0, x1)]
            check(any(sum(p) > sum(q) + 60 for p, q in credit_pixels), f"{name}: no white credit")
            check(any(sum(p) < sum(q) - 60 for p, q in credit_pixels) or
                  all(sum(q) < 60 for _, q in credit_pixels), f"{name}: no black shadow of the credit")

            for ext, im in (("bmp", bmp), ("png", png), ("jpg", jpg)):
                if (name, ext) not in read_back:
                    continue
                picture = im.convert("RGB")
                for line in lines:
                    wrong = reader.misread(picture, line, line["text"])
                    check(not wrong, f"{name}.{ext}: {line['text']!r} reads with {wrong}")
                if ext == "bmp":
                    # The reader tells a changed character from the one drawn.
                    line = next(line for line in lines if line["role"] == ROLE_NEXT)
                    changed_text = line["text"][:5] + ("Ж" if line["text"][5] != "Ж" else "Ш") + line["text"][6:]
                    check(reader.misread(picture, line, changed_text),
                          f"{name}.{ext}: a changed character in {line['text']!r} was read as drawn")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("picture checks:", f"{len(failures)} failures" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
