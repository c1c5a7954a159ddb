#!/usr/bin/env python3
"""Writes the packed-art decoder's seed corpus into FOLDER: small whole pictures (a block of literals
only, a block with a match) and the broken ones a damaged build folder can hold (cut short, run on,
another version, sides and sizes over the caps, a length that lies, a block too short or too long for
its sides). Made at test time, so no binary sits in the tree.

    packed_decode_seeds.py FOLDER
"""
import struct

from seed_files import write_seeds


def length_bytes(n):
    """An LZ4 length past its token's 15: runs of 255 and the rest."""
    out = b""
    while n >= 255:
        out += b"\xff"
        n -= 255
    return out + bytes([n])


def literals_only(data):
    n = len(data)
    if n < 15:
        return bytes([n << 4]) + data
    return bytes([0xF0]) + length_bytes(n - 15) + data


def one_colour(pixel, count):
    """count copies of a 4-byte pixel: the pixel as literals, a match at offset 4 over all but the
    last five bytes (LZ4 ends every block on literals), then those five."""
    total = 4 * count
    match = total - 4 - 5
    first = bytes([0x4F]) + pixel + struct.pack("<H", 4) + length_bytes(match - 4 - 15)
    at = (4 + match) % 4
    return first + bytes([0x50]) + (pixel * 3)[at:at + 5]


def packed(width, height, block, print_=0x0123456789ABCDEF, length=None):
    if length is None:
        length = len(block)
    return b"TLZ1" + struct.pack("<IIQI", width, height, print_, length) + block


def seeds():
    out = {}
    out["rgba-3x2"] = packed(3, 2, literals_only(bytes(range(24))))
    out["rgba-1x1"] = packed(1, 1, literals_only(b"\x10\x20\x30\x00"))
    out["one-colour-4x4"] = packed(4, 4, one_colour(b"\xff\x80\x00\xff", 16))
    good = out["rgba-3x2"]
    out["cut-short"] = good[: len(good) // 2]
    out["header-only"] = good[:24]
    out["run-on"] = good + b"\x00"
    out["another-version"] = b"TLZ2" + good[4:]
    out["a-png"] = b"\x89PNG\r\n\x1a\n" + bytes(40)
    out["empty"] = b""
    out["side-over-cap"] = packed(5000, 1, literals_only(bytes(20)))
    out["bytes-over-cap"] = packed(4096, 2049, literals_only(bytes(20)))
    out["length-lies"] = packed(3, 2, literals_only(bytes(range(24))), length=7)
    out["block-too-short"] = packed(4, 2, literals_only(bytes(range(24))))
    out["block-too-long"] = packed(2, 2, literals_only(bytes(range(24))))
    return out


if __name__ == "__main__":
    write_seeds(seeds(), ".tlz", __doc__)
