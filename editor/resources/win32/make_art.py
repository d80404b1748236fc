#!/usr/bin/env python3
"""Turns the editor's SVG artwork (editor/resources) into the bitmaps and icons of the
Windows editor's resources: rsvg-convert draws each picture as a PNG at its own size,
and this script writes it as a 24-bit BMP (pictures without transparency: palette
images, the OK button's faces, the About picture) or as a 32-bit ICO with its alpha
(toolbar glyphs, the program icon, which Win32 draws over any background).

Usage: make_art.py RSVG_CONVERT SOURCE_DIR OUTPUT_DIR
"""
import os
import struct
import subprocess
import sys
import zlib

# Resource file name -> (SVG below SOURCE_DIR, kind, sizes for icons).
BITMAPS = {
    "arrow_raised.bmp": "palette/arrow_raised.svg",
    "arrow_pressed.bmp": "palette/arrow_pressed.svg",
    "button_raised.bmp": "palette/button_raised.svg",
    "button_pressed.bmp": "palette/button_pressed.svg",
    "letter_raised.bmp": "palette/letter_raised.svg",
    "letter_pressed.bmp": "palette/letter_pressed.svg",
    "landscape_raised.bmp": "palette/landscape_raised.svg",
    "landscape_pressed.bmp": "palette/landscape_pressed.svg",
    "ok_raised.bmp": "dialog/ok_raised.svg",
    "ok_pressed.bmp": "dialog/ok_pressed.svg",
    "about.bmp": "dialog/about.svg",
}
ICONS = {
    "glyph_new.ico": ("glyphs/new.svg", [16]),
    "glyph_open.ico": ("glyphs/open.svg", [16]),
    "glyph_save.ico": ("glyphs/save.svg", [16]),
    "glyph_test.ico": ("glyphs/test.svg", [16]),
    "glyph_help.ico": ("glyphs/help.svg", [16]),
    "glyph_compile.ico": ("glyphs/compile.svg", [16]),
    "glyph_about.ico": ("glyphs/about.svg", [16]),
    "glyph_exit.ico": ("glyphs/exit.svg", [16]),
    "quom.ico": ("quom.svg", [16, 32, 48]),
}


def render(rsvg, svg, size=None):
    """The picture as (width, height, rows of RGBA bytes), top row first."""
    command = [rsvg, "-f", "png"]
    if size:
        command += ["-w", str(size), "-h", str(size)]
    png = subprocess.run(command + [svg], check=True, capture_output=True).stdout
    return decode_png(png)


def decode_png(png):
    """An 8-bit RGB or RGBA, non-interlaced PNG (what rsvg-convert writes) as above."""
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("rsvg-convert wrote no PNG")
    at, idat, header = 8, b"", None
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        data = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", data)
        elif kind == b"IDAT":
            idat += data
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        sys.exit("unexpected PNG form: depth %d, colour type %d, interlace %d"
                 % (depth, colour, interlace))
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride, rows, prior = width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = row[x - channels] if x >= channels else 0
            up = prior[x]
            corner = prior[x - channels] if x >= channels else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[x] = (row[x] + predictor) & 0xFF
        prior = row
        if channels == 3:  # opaque: every pixel's alpha is full
            row = b"".join(bytes(row[x:x + 3]) + b"\xff" for x in range(0, stride, 3))
        rows.append(bytes(row))
    return width, height, rows


def bmp(width, height, rows):
    """A 24-bit bottom-up BMP; the pictures are opaque, any alpha is dropped."""
    row_bytes = (width * 3 + 3) // 4 * 4
    pixels = b""
    for row in reversed(rows):
        line = bytearray()
        for x in range(width):
            r, g, b, _ = row[x * 4:x * 4 + 4]
            line += bytes((b, g, r))
        pixels += bytes(line) + b"\0" * (row_bytes - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) \
        + info + pixels


def icon_image(width, height, rows):
    """One image of an ICO: the header (height counting the mask too), BGRA pixels
    bottom-up, and the AND mask (set where the picture is transparent)."""
    pixels = b""
    mask_row_bytes = (width + 31) // 32 * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_row_bytes)
        for x in range(width):
            r, g, b, a = row[x * 4:x * 4 + 4]
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, len(pixels) + len(mask),
                       0, 0, 0, 0)
    return info + pixels + mask


def ico(images):
    """An ICO file of (width, height, rows) images."""
    data = [icon_image(*image) for image in images]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (width, height, _), blob in zip(images, data):
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    return out + b"".join(data)


def write(path, data):
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    rsvg, source, output = sys.argv[1:]
    os.makedirs(output, exist_ok=True)
    for name, svg in BITMAPS.items():
        write(os.path.join(output, name), bmp(*render(rsvg, os.path.join(source, svg))))
    for name, (svg, sizes) in ICONS.items():
        images = [render(rsvg, os.path.join(source, svg), size) for size in sizes]
        write(os.path.join(output, name), ico(images))


if __name__ == "__main__":
    main()
