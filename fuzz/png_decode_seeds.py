#!/usr/bin/env python3
"""Writes the PNG decoder's seed corpus into FOLDER: small pictures of every colour type, depth and
interlacing the decoder must read, and the broken ones a download can bring (cut short, a bad CRC, an
HTML page, sides and sizes over the caps). Made at test time, so no binary sits in the tree.

    png_decode_seeds.py FOLDER
"""
import struct
import zlib

from seed_files import write_seeds


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, colour, depth, rows, interlace=0, extra=b""):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


def adam7(width, height):
    """An interlaced RGB picture: its seven passes, each a small picture of its own rows."""
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    raw = b""
    for x0, y0, dx, dy in passes:
        xs, ys = range(x0, width, dx), range(y0, height, dy)
        if not xs or not ys:
            continue
        for y in ys:
            raw += b"\x00" + b"".join(bytes(((x * 40) % 256, (y * 40) % 256, 128)) for x in xs)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 1)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


def seeds():
    out = {}
    out["rgba-3x2"] = png(3, 2, 6, 8, [bytes(range(12)), bytes(range(12, 24))])
    out["rgb-2x2"] = png(2, 2, 2, 8, [b"\xff\x00\x00\x00\xff\x00", b"\x00\x00\xff\xff\xff\xff"])
    out["grey-4x1"] = png(4, 1, 0, 8, [b"\x00\x40\x80\xff"])
    out["grey-alpha-2x1"] = png(2, 1, 4, 8, [b"\x10\x20\x30\x40"])
    out["rgba16-1x1"] = png(1, 1, 6, 16, [b"\xff\xff\x00\x00\x80\x00\xff\xff"])
    out["grey1-8x1"] = png(8, 1, 0, 1, [b"\xa5"])
    palette = chunk(b"PLTE", b"\xff\x00\x00\x00\xff\x00\x00\x00\xff") + chunk(b"tRNS", b"\xff\x80")
    out["palette-trns-3x1"] = png(3, 1, 3, 8, [b"\x00\x01\x02"], extra=palette)
    out["rgba-5x5"] = png(5, 5, 6, 8, [bytes((i * 7 + j) % 256 for j in range(20)) for i in range(5)])
    out["adam7-5x5"] = adam7(5, 5)
    good = out["rgba-3x2"]
    out["cut-short"] = good[: len(good) // 2]
    bad_crc = bytearray(good)
    bad_crc[29] ^= 0xFF  # inside IHDR's CRC
    out["bad-crc"] = bytes(bad_crc)
    out["html-page"] = b"<!doctype html><html><body>502 Bad Gateway</body></html>\n"
    out["empty"] = b""
    out["side-over-cap"] = png(5000, 1, 6, 8, [bytes(20000)])
    # 4096 x 2049 RGBA is over the 32 MiB decoded cap although each side is allowed.
    out["bytes-over-cap"] = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4096, 2049, 8, 6, 0, 0, 0)) +
                             chunk(b"IDAT", zlib.compress(b"")) + chunk(b"IEND", b""))
    return out


if __name__ == "__main__":
    write_seeds(seeds(), ".png", __doc__)
