#!/usr/bin/env python3
"""Draws the program's icon at 16, 32 and 48 pixels into src/app/icons/ (standard library only):
one PNG per size for the Qt window, and tolvek-compiler.ico with the three sizes as 32-bit
bitmaps with alpha for the Windows program's resources.

A blue rounded square holding a white page of text lines and an orange drum, the compiled
database. Each size is drawn at 8x and averaged down, so edges are anti-aliased in the alpha
channel.
"""
import os
import struct
import zlib

SCALE = 8
BLUE_TOP, BLUE_BOTTOM = (52, 110, 200), (28, 64, 140)
WHITE, LINE, ORANGE, ORANGE_DARK = (250, 250, 250), (90, 120, 170), (245, 150, 40), (200, 105, 20)


def inside_rounded(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x < x1 and y0 <= y < y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(u, v):
    """The colour (r, g, b, a) at a point of the unit square."""
    if not inside_rounded(u, v, 0.03, 0.03, 0.97, 0.97, 0.2):
        return (0, 0, 0, 0)
    colour = tuple(round(a + (b - a) * v) for a, b in zip(BLUE_TOP, BLUE_BOTTOM))
    if 0.2 <= u < 0.66 and 0.14 <= v < 0.8:
        colour = WHITE
        for top in (0.26, 0.40, 0.54):
            if 0.28 <= u < 0.58 and top <= v < top + 0.07:
                colour = LINE
    # The drum: an ellipse on top of a body, lower right, over the page.
    cx, rx, ry = 0.72, 0.19, 0.07
    if abs(u - cx) <= rx and 0.62 <= v <= 0.84:
        colour = ORANGE
    for cy, fill in ((0.84, ORANGE), (0.62, ORANGE_DARK)):
        if ((u - cx) / rx) ** 2 + ((v - cy) / ry) ** 2 <= 1:
            colour = fill
    return colour + (255,)


def render(size):
    """The pixels of one size, top row first, as rows of (r, g, b, a)."""
    n = size * SCALE
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SCALE):
                for sx in range(SCALE):
                    r, g, b, a = colour_at((x * SCALE + sx + 0.5) / n, (y * SCALE + sy + 0.5) / n)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / (SCALE * SCALE)
            rgb = [round(c / acc[3]) if acc[3] else 0 for c in acc[:3]]
            row.append(tuple(rgb + [round(alpha)]))
        rows.append(row)
    return rows


def png(size, pixels):
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico(images):
    """An icon file of classic entries: 32-bit BGRA bitmaps, bottom row first, with their AND
    masks (all transparent pixels set), which every Windows version reads."""
    entries, bodies = b"", b""
    offset = 6 + 16 * len(images)
    for size, pixels in images:
        mask_stride = ((size + 31) // 32) * 4
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        colour = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for r, g, b, a in row)
        mask = bytearray()
        for row in reversed(pixels):
            bits = bytearray(mask_stride)
            for x, (_, _, _, a) in enumerate(row):
                if a == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        body = header + colour + bytes(mask)
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(body), offset)
        bodies += body
        offset += len(body)
    return struct.pack("<HHH", 0, 1, len(images)) + entries + bodies


def main():
    out = os.path.join(os.path.dirname(__file__), "..", "src", "app", "icons")
    images = [(size, render(size)) for size in (16, 32, 48)]
    for size, pixels in images:
        with open(os.path.join(out, f"tolvek-compiler-{size}.png"), "wb") as f:
            f.write(png(size, pixels))
    with open(os.path.join(out, "tolvek-compiler.ico"), "wb") as f:
        f.write(ico(images))


if __name__ == "__main__":
    main()
