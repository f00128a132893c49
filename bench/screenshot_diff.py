#!/usr/bin/env python3
"""Compares two screenshots of the same frame (8-bit RGB or RGBA PNGs, as --screenshot
writes them) and prints the largest difference of any colour channel and how many pixels
differ. Exit status 1 when the largest difference is above --max (default 3 levels), 2 when
the pictures cannot be compared.

  bench/screenshot_diff.py before.png after.png [--max N]
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"{path}: only 8-bit RGB/RGBA without interlacing")
    raw, stride = zlib.decompress(idat), width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        base = y * (stride + 1)
        kind, line = raw[base], bytearray(raw[base + 1:base + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line[j] for j in range(stride) if j % channels < 3))
        prev = line
    return width, height, rows


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    limit = 3
    if "--max" in argv:
        limit = int(argv[argv.index("--max") + 1])
        args.remove(str(limit))
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        a, b = read_png(args[0]), read_png(args[1])
    except (OSError, ValueError, TypeError, zlib.error) as e:
        print(e, file=sys.stderr)
        return 2
    if a[:2] != b[:2]:
        print(f"sizes differ: {a[0]}x{a[1]} and {b[0]}x{b[1]}", file=sys.stderr)
        return 2
    worst, differing = 0, 0
    for ra, rb in zip(a[2], b[2]):
        if ra == rb:
            continue
        for x in range(0, len(ra), 3):
            d = max(abs(ra[x] - rb[x]), abs(ra[x + 1] - rb[x + 1]), abs(ra[x + 2] - rb[x + 2]))
            if d:
                differing += 1
                worst = max(worst, d)
    print(f"max channel difference {worst} levels, {differing} of {a[0] * a[1]} pixels differ")
    return 1 if worst > limit else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
