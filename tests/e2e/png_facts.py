#!/usr/bin/env python3
"""Prints what the end-to-end tests check of a PNG file, one fact a line:

  size WIDTHxHEIGHT
  colour indexed|rgb
  pixels SHA256     (of the palette and the unpacked image data)
  movie-bytes N     (the velmora-movie chunk's text; "none" without one)

usage: png_facts.py FILE [--movie OUT]   (--movie writes the chunk's text to OUT)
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
    if len(sys.argv) == 4 and sys.argv[2] == "--movie" and movie is not None:
        with open(sys.argv[3], "wb") as f:
            f.write(movie)


if __name__ == "__main__":
    main()
