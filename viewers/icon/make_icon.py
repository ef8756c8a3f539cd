#!/usr/bin/python3
"""Draws the viewers' icon and writes it as an .ico of PNG images.

    make_icon.py OUT.ico [PNG_DIR]

With PNG_DIR it also writes the same images one by one, as a Linux desktop's
icon theme lays them out: PNG_DIR/NNxNN/apps/quillgen.png.

The icon is a stylised application window: light grey, with a dark title
bar holding three coloured dots (red, green, orange), and a blue mouse
pointer over its lower right corner. Standard library only; the output is
committed next to this script, so the build needs no Python.
"""
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 128, 256)
SAMPLES = 4  # supersampling per axis, for smooth edges

# Shapes in a 256-unit square, painted in this order: (kind, colour, geometry).
WINDOW_BORDER = (0x4A, 0x50, 0x58)
WINDOW_FACE = (0xE4, 0xE7, 0xEB)
TITLE_BAR = (0x33, 0x38, 0x40)
DOTS = ((0xE5, 0x39, 0x35), (0x43, 0xA0, 0x47), (0xFB, 0x8C, 0x00))
LINES = (0xB0, 0xB6, 0xBE)
POINTER = (0x1E, 0x66, 0xD0)
WHITE = (0xFF, 0xFF, 0xFF)

POINTER_SHAPE = [(0, 0), (0, 100), (24, 78), (40, 114), (56, 107), (40, 72), (72, 72)]


def shapes():
    out = [
        ("rrect", WINDOW_BORDER, (12, 24, 232, 208, 22)),
        ("rrect", WINDOW_FACE, (20, 32, 224, 200, 16)),
        ("rrect", TITLE_BAR, (20, 32, 224, 78, 16)),
        ("rect", TITLE_BAR, (20, 60, 224, 78)),
    ]
    for i, colour in enumerate(DOTS):
        out.append(("circle", colour, (46 + 30 * i, 55, 10)))
    for y, right in ((100, 180), (124, 150), (148, 170)):
        out.append(("rect", LINES, (40, y, right, y + 10)))
    ox, oy = 132, 118
    scale = 1.05
    outline = [(ox + x * scale, oy + y * scale) for x, y in POINTER_SHAPE]
    out.append(("poly_thick", WHITE, (outline, 9)))
    out.append(("poly", POINTER, outline))
    return out


def inside_poly(px, py, pts):
    hit = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def dist_to_segment(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    cx, cy = ax + t * dx, ay + t * dy
    return ((px - cx) ** 2 + (py - cy) ** 2) ** 0.5


def covers(kind, geo, x, y):
    if kind == "rect":
        l, t, r, b = geo
        return l <= x < r and t <= y < b
    if kind == "rrect":
        l, t, r, b, rad = geo
        if not (l <= x < r and t <= y < b):
            return False
        cx = min(max(x, l + rad), r - rad)
        cy = min(max(y, t + rad), b - rad)
        return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad
    if kind == "circle":
        cx, cy, rad = geo
        return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad
    if kind == "poly":
        return inside_poly(x, y, geo)
    if kind == "poly_thick":
        pts, width = geo
        if inside_poly(x, y, pts):
            return True
        return any(dist_to_segment(x, y, pts[i - 1], pts[i]) <= width for i in range(len(pts)))
    raise ValueError(kind)


def render(size):
    """RGBA rows of the icon at size x size pixels."""
    unit = 256.0 / (size * SAMPLES)
    shape_list = shapes()
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px * SAMPLES + sx + 0.5) * unit
                    y = (py * SAMPLES + sy + 0.5) * unit
                    colour = None
                    for kind, c, geo in reversed(shape_list):
                        if covers(kind, geo, x, y):
                            colour = c
                            break
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = SAMPLES * SAMPLES
            if acc[3]:
                row += bytes((acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], 255 * acc[3] // n))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    images = [png(s, render(s)) for s in SIZES]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, data in zip(SIZES, images):
        dim = 0 if size == 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(header + entries + b"".join(images))
    if len(sys.argv) > 2:
        import os
        for size, data in zip(SIZES, images):
            folder = os.path.join(sys.argv[2], "%dx%d" % (size, size), "apps")
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "quillgen.png"), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
