#!/usr/bin/python3
"""Compares the picture writer's PNG and JPEG encoders with Debian's reference
encoders on the same bitmaps: a chain-file picture on each of the twelve
backgrounds.

References, at their default settings:
  PNG:  ImageMagick `convert in.bmp out.png` (libpng) as a command, and
        Pillow's PNG writer in-process;
  JPEG: `cjpeg -quality 89` (libjpeg-turbo) as a command, and Pillow's JPEG
        writer (libjpeg-turbo) at quality 89 in-process.
A command's time includes starting the program and reading the bitmap, as a
command is used; the in-process times are the encoders alone.

    bench/compare_encoders.py [FOLDER_WITH_bench_pictures]   (default build/bin)
Needs: imagemagick, libjpeg-turbo-progs, python3-pil.
"""
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

REPEATS = 5


def best_time(action):
    times = []
    for _ in range(REPEATS):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return min(times) * 1000


def main():
    bin_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "bin")
    bench = os.path.join(bin_dir, "bench_pictures")
    work = tempfile.mkdtemp(prefix="quill-encoders-")
    try:
        subprocess.run([bench, "--write-samples", work], check=True)
        report = json.loads(subprocess.run(
            [bench, "--benchmark_filter=^(Encode|Paint)", "--benchmark_format=json", "--benchmark_min_time=0.2"],
            check=True, capture_output=True, text=True).stdout)
        ours = {}  # (name, background) -> ms
        for b in report["benchmarks"]:
            name, _, n = b["name"].rpartition("/")
            ours[(name, int(n))] = b["real_time"]

        rows = {"png": [], "jpg": []}
        for n in range(12):
            bmp = os.path.join(work, f"chain{n}.bmp")
            picture = Image.open(bmp)
            picture.load()
            out_png, out_jpg = os.path.join(work, "ref.png"), os.path.join(work, "ref.jpg")
            convert_ms = best_time(lambda: subprocess.run(["convert", bmp, out_png], check=True))
            cjpeg_ms = best_time(lambda: subprocess.run(["cjpeg", "-quality", "89", "-outfile", out_jpg, bmp], check=True))
            pil_png = io.BytesIO()
            pil_png_ms = best_time(lambda: (pil_png.seek(0), pil_png.truncate(), picture.save(pil_png, "PNG")))
            pil_jpg = io.BytesIO()
            pil_jpg_ms = best_time(lambda: (pil_jpg.seek(0), pil_jpg.truncate(), picture.save(pil_jpg, "JPEG", quality=89)))
            paint = ours[("Paint", n)]
            for ext, key, ref_ms, ref_size, pil_ms, pil_size in (
                    ("png", "Encode/png", convert_ms, os.path.getsize(out_png), pil_png_ms, len(pil_png.getvalue())),
                    ("jpg", "Encode/jpg", cjpeg_ms, os.path.getsize(out_jpg), pil_jpg_ms, len(pil_jpg.getvalue()))):
                rows[ext].append(dict(n=n, ours_ms=ours[(key, n)], paint_ms=paint,
                                      ours_size=os.path.getsize(os.path.join(work, f"chain{n}.{ext}")),
                                      ref_ms=ref_ms, ref_size=ref_size, pil_ms=pil_ms, pil_size=pil_size))

        names = {"png": ("convert", "Pillow"), "jpg": ("cjpeg -quality 89", "Pillow q89")}
        for ext, table in rows.items():
            ref, pil = names[ext]
            print(f"\n{ext.upper()}: ours (encode | paint+encode) against {ref} (command) and {pil} (in-process)")
            print(f"{'bg':>2} {'ours ms':>8} {'+paint':>7} {'ours KB':>8} | {'cmd ms':>7} {'cmd KB':>7} | {'lib ms':>7} {'lib KB':>7}")
            for r in table:
                print(f"{r['n']:>2} {r['ours_ms']:8.2f} {r['ours_ms'] + r['paint_ms']:7.2f} {r['ours_size'] / 1024:8.1f} | "
                      f"{r['ref_ms']:7.2f} {r['ref_size'] / 1024:7.1f} | {r['pil_ms']:7.2f} {r['pil_size'] / 1024:7.1f}")
            total = lambda k: sum(r[k] for r in table)
            ours_total = total("ours_ms") + total("paint_ms")
            print(f"totals over 12: time ours(paint+encode)/command = {ours_total / total('ref_ms'):.2f}, "
                  f"ours(encode)/in-process = {total('ours_ms') / total('pil_ms'):.2f}; "
                  f"size ours/command = {total('ours_size') / total('ref_size'):.3f}, "
                  f"ours/in-process = {total('ours_size') / total('pil_size'):.3f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
