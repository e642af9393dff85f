#!/usr/bin/env python3
"""Prints what the end-to-end tests check of a PNG file, one fact a line:

  size WIDTHxHEIGHT
  colour indexed|rgb
  pixels SHA256     (of the palette and the pixels: an indexed picture's
                    indices a byte each, whatever bits the file packs
                    them in; an RGB picture's inflated image data)
  movie-bytes N     (the velmora-movie chunk's text; "none" without one)
  below-ROW SHA256  (with --below ROW, indexed pictures only: of the
                    palette and the indices of rows ROW and down)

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


def unfiltered_rows(raw, width, height, depth=8):
    """The rows of a one-channel image of DEPTH bits a pixel, its filters
    undone (a byte at a time) and its pixels unpacked to a byte each."""
    row_bytes = (width * depth + 7) // 8
    rows, previous, at = [], bytearray(row_bytes), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + row_bytes])
        at += 1 + row_bytes
        for i in range(row_bytes):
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
        previous = line
        if depth == 8:
            rows.append(bytes(line))
            continue
        per_byte, mask = 8 // depth, (1 << depth) - 1
        rows.append(bytes((line[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & mask
                          for x in range(width)))
    return rows


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    width = height = colour = depth = 0
    palette = b""
    image = b""
    movie = None
    for kind, body in chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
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
    if colour == 3:  # the indices a byte each, whatever bits the file packs them in
        pixels = b"".join(unfiltered_rows(zlib.decompress(image), width, height, depth))
    else:
        pixels = zlib.decompress(image)
    print("pixels " + hashlib.sha256(palette + pixels).hexdigest())
    print("movie-bytes " + (str(len(movie)) if movie is not None else "none"))
    args = sys.argv[2:]
    if "--movie" in args and movie is not None:
        with open(args[args.index("--movie") + 1], "wb") as f:
            f.write(movie)
    if "--below" in args and colour == 3:
        row = int(args[args.index("--below") + 1])
        rows = unfiltered_rows(zlib.decompress(image), width, height, depth)
        print(f"below-{row} " + hashlib.sha256(palette + b"".join(rows[row:])).hexdigest())


if __name__ == "__main__":
    main()
