#!/usr/bin/env python3
"""Draws the home-screen icons (a house on a sea platform) as PNG files.

Usage: make_icon.py OUT_DIR  -> OUT_DIR/icon-192.png, OUT_DIR/icon-512.png,
                                OUT_DIR/icon-maskable-512.png
Plain Python, so the build needs no image tools.
"""
import struct
import sys
import zlib
from pathlib import Path

SKY_TOP = (143, 195, 232)
SEA = (47, 127, 184)
SEA_DEEP = (31, 94, 146)
DECK = (122, 84, 52)
WALL = (244, 236, 220)
ROOF = (196, 66, 48)
WINDOW = (62, 110, 150)
DOOR = (150, 98, 60)


def colour_at(u, v):
    """Colour of the icon at (u, v) in 0..1, v down."""
    # The house: roof, wall with a window and a door, on a deck.
    if 0.30 <= v <= 0.50 and abs(u - 0.5) <= (v - 0.30) / 0.20 * 0.30:
        return ROOF
    if 0.50 < v <= 0.72 and 0.26 <= u <= 0.74:
        if 0.33 <= u <= 0.45 and 0.55 <= v <= 0.64:
            return WINDOW
        if 0.55 <= u <= 0.66 and 0.58 <= v <= 0.72:
            return DOOR
        return WALL
    if 0.72 < v <= 0.77 and 0.18 <= u <= 0.82:
        return DECK
    if v > 0.64:
        # Sea with a lighter band of waves.
        return SEA_DEEP if int((v - 0.64) * 40 + (u * 6)) % 5 == 0 else SEA
    t = v / 0.64
    return tuple(int(SKY_TOP[i] * (1 - t) + SEA[i] * t * 0.35 + SKY_TOP[i] * t * 0.65) for i in range(3))


# A maskable icon is cut to any shape the phone likes, down to the circle of 40%
# of its size around the middle: the house shrinks into that circle and the sky
# and the sea fill the rest.
MASKABLE_SHRINK = 0.85


def maskable_colour_at(u, v):
    def inside(t):
        return min(max(0.5 + (t - 0.5) / MASKABLE_SHRINK, 0.0), 1.0)
    return colour_at(inside(u), inside(v))


def png(size, colour=colour_at):
    rows = bytearray()
    for y in range(size):
        rows.append(0)  # no filter
        for x in range(size):
            rows.extend(colour((x + 0.5) / size, (y + 0.5) / size))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUT_DIR")
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        (out / f"icon-{size}.png").write_bytes(png(size))
    (out / "icon-maskable-512.png").write_bytes(png(512, maskable_colour_at))


if __name__ == "__main__":
    main()
