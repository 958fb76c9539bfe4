#!/usr/bin/env python3
"""The icons the build writes for the hicolor theme are pixel art that stays
crisp: an SVG of one square per pixel, and PNGs of the sizes a launcher asks
for that hold only the icon's colours, fully opaque or fully transparent.
Where librsvg's rsvg-convert is installed, the desktop's renderer draws the
SVG as the PNGs at every whole multiple of its size.

    desktop-icons.py THEME-DIR
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SIZES = [16, 32, 48, 64, 128, 256]


def read_png(path):
    """The pixels of an 8-bit RGB or RGBA PNG as rows of (r, g, b, a)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: depth {depth}, colour type {colour}, interlace {interlace}")
    channels = 4 if colour == 6 else 3
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upper_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - upper_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else upper_left
                line[i] = (line[i] + predictor) & 0xFF
        previous = line
        pixels = [tuple(line[x * channels:(x + 1) * channels]) for x in range(width)]
        rows.append([p if channels == 4 else p + (255,) for p in pixels])
    return rows


def normalised(pixel):
    """Transparent pixels are alike whatever colour they carry."""
    return (0, 0, 0, 0) if pixel[3] == 0 else pixel


def main():
    theme = sys.argv[1]
    fails = []

    svg_path = os.path.join(theme, "scalable/apps/veltrane.svg")
    with open(svg_path, encoding="utf-8") as f:
        svg = f.read()
    squares = {}
    for x, y, w, h, fill in re.findall(
            r'<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="#([0-9a-f]{6})"/>', svg):
        if (w, h) != ("1", "1"):
            fails.append(f"{svg_path}: a square of {w} x {h} at {x},{y}")
        squares[(int(x), int(y))] = tuple(bytes.fromhex(fill)) + (255,)
    if 'viewBox="0 0 32 32"' not in svg or not squares:
        fails.append(f"{svg_path}: not a 32 x 32 picture of squares")

    # The 32-pixel PNG is the icon itself: the SVG's squares, nothing else.
    icon = read_png(os.path.join(theme, "32x32/apps/veltrane.png"))
    for y in range(32):
        for x in range(32):
            want = squares.get((x, y), (0, 0, 0, 0))
            if normalised(icon[y][x]) != want:
                fails.append(f"32x32 pixel {x},{y}: {icon[y][x]}, the SVG has {want}")
    colours = {normalised(p) for row in icon for p in row}

    renderer = shutil.which("rsvg-convert")
    with tempfile.TemporaryDirectory() as work:
        for size in SIZES:
            path = os.path.join(theme, f"{size}x{size}/apps/veltrane.png")
            picture = read_png(path)
            if len(picture) != size or any(len(row) != size for row in picture):
                fails.append(f"{path}: not {size} x {size}")
                continue
            strays = {normalised(p) for row in picture for p in row} - colours
            if strays:
                fails.append(f"{path}: colours the icon does not have (smoothed): {sorted(strays)[:4]}")
            if renderer is None or size % 32 != 0:
                continue
            rendered_path = os.path.join(work, f"{size}.png")
            subprocess.run([renderer, "-w", str(size), "-h", str(size), svg_path,
                            "-o", rendered_path], check=True)
            rendered = read_png(rendered_path)
            differing = [(x, y) for y in range(size) for x in range(size)
                         if normalised(rendered[y][x]) != normalised(picture[y][x])]
            if differing:
                fails.append(f"{path}: {len(differing)} pixels differ from the SVG drawn by "
                             f"rsvg-convert, the first at {differing[0]}")

    for fail in fails[:20]:
        print(fail)
    if renderer is None:
        print("rsvg-convert is not installed (Debian: librsvg2-bin): the SVG was not drawn")
    return 1 if fails else 0


if __name__ == "__main__":
    sys.exit(main())
