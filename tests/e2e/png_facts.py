#!/usr/bin/env python3
"""Prints what the end-to-end tests check of a PNG file, one fact a line:

  size WIDTHxHEIGHT
  colour indexed|rgb
  pixels SHA256     (of the palette and the unpacked image data)
  movie-bytes N     (the velmora-movie chunk's text; "none" without one)
  below-ROW SHA256  (with --below ROW, 8-bit indexed pictures only: of the
                    palette and the unfiltered pixels of rows ROW and down)

usage: png_facts.py FILE [--movie OUT] [--below ROW]
       (--movie writes the chunk's text to OUT)
"""
import hashlib
import struct
import sys
import zlib


def chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("png_facts.py: not a PNG file")
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def unfiltered_rows(raw, width, height):
    """The rows of an 8-bit, one-byte-a-pixel image, its filters undone."""
    rows, previous, at = [], bytearray(width), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + width])
        at += 1 + width
        for i in range(width):
            left = line[i - 1] if i else 0
            up, corner = previous[i], (previous[i - 1] if i else 0)
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return rows


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    width = height = colour = 0
    palette = b""
    image = b""
    movie = None
    for kind, body in chunks(data):
        if kind == b"IHDR":
            width, height, _, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            image += body
        elif kind == b"zTXt":
            keyword, rest = body.split(b"\0", 1)
            if keyword == b"velmora-movie":
                movie = zlib.decompress(rest[1:])
    print(f"size {width}x{height}")
    print("colour " + ("indexed" if colour == 3 else "rgb"))
    print("pixels " + hashlib.sha256(palette + zlib.decompress(image)).hexdigest())
    print("movie-bytes " + (str(len(movie)) if movie is not None else "none"))
    args = sys.argv[2:]
    if "--movie" in args and movie is not None:
        with open(args[args.index("--movie") + 1], "wb") as f:
            f.write(movie)
    if "--below" in args and colour == 3:
        row = int(args[args.index("--below") + 1])
        rows = unfiltered_rows(zlib.decompress(image), width, height)
        print(f"below-{row} " + hashlib.sha256(palette + b"".join(rows[row:])).hexdigest())


if __name__ == "__main__":
    main()
