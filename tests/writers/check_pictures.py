#!/usr/bin/python3
"""Checks the picture files that picture_samples writes with independent
decoders: Pillow (zlib, libjpeg) for the pixels, cjpeg for the JPEG tables.

    check_pictures.py PATH_TO_picture_samples
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageStat

BOX = (255, 255, 230)
W, H = 1000, 500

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
        for sample in manifest["samples"]:
            name = sample["name"]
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
            quality = psnr(jpg.convert("RGB"), bmp)
            check(quality >= 35, f"{name}.jpg: PSNR {quality:.1f} dB below 35 dB")

            pixels = bmp.load()
            for box in sample["boxes"]:
                check_box(pixels, box, name)

            # Outside the boxes and the credit the background is untouched:
            # a decoy shows nothing else, a long path is neither wrapped nor shrunk.
            background = Image.open(f"{work}/background{sample['background']}.bmp").load()
            areas = [clip(b) for b in sample["boxes"]] + [clip(credit_area)]
            changed = None
            for y in range(H):
                for x in range(W):
                    if pixels[x, y] != background[x, y] and not any(a <= x < c and b <= y < d for a, b, c, d in areas):
                        changed = changed or (x, y)
            check(changed is None, f"{name}: pixel {changed} outside the texts differs from the background")

            x0, y0, x1, y1 = clip(credit_area)
            credit_pixels = [(pixels[x, y], background[x, y]) for y in range(y0, y1) for x in range(x0, x1)]
            check(any(sum(p) > sum(q) + 60 for p, q in credit_pixels), f"{name}: no white credit")
            check(any(sum(p) < sum(q) - 60 for p, q in credit_pixels) or
                  all(sum(q) < 60 for _, q in credit_pixels), f"{name}: no black shadow of the credit")

            if name == "first":
                last = sample["boxes"][-1]
                check(last[0] + last[2] > W, "first: the long path was expected to run past the edge")
                column = [pixels[W - 1, y] for y in range(last[1], last[1] + last[3])]
                check(BOX in column, "first: the long path's box does not reach the right edge")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("picture checks:", f"{len(failures)} failures" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
