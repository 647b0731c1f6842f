#!/usr/bin/env python3
"""Writes a PNG of about what a busy screenshot weighs, unlike any made before: a quarter of each
row noise (a photograph on the screen), the rest a flat grey.

    picture.py <width> <height> <file>
"""
import os
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def picture(width, height):
    noise = width // 4 * 3
    flat = bytes([0xD8]) * (width * 3 - noise)
    rows = b"".join(b"\0" + os.urandom(noise) + flat for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    with open(sys.argv[3], "wb") as out:
        out.write(picture(int(sys.argv[1]), int(sys.argv[2])))
