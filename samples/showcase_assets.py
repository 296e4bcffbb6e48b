#!/usr/bin/env python3
"""Writes the pictures of the showcase sample into samples/assets/:
a 24-bit bitmap, an 8 x 8 pattern, a 32-bit icon with transparency, a
placeable metafile, an enhanced metafile and (through Ghostscript) a JPEG photo-like picture.
The files are committed; run this again only to change them."""
import math
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "assets")


def bmp24(width, height, pixel):
    """pixel(x, y) -> (r, g, b), y from the top."""
    stride = (width * 3 + 3) // 4 * 4
    rows = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        rows += row + bytes(stride - len(row))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 3780, 3780, 0, 0)
    head = b"BM" + struct.pack("<IHHI", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    return head + info + rows


def logo(x, y):
    # A warm-to-cool gradient crossed by a white diagonal band.
    t = x / 63.0
    r, g, b = int(240 - 180 * t), int(90 + 80 * t), int(40 + 200 * t)
    if abs((x - 8) - y * 1.2) < 5:
        r, g, b = 255, 255, 255
    return r, g, b


def checker(x, y):
    return (40, 90, 160) if (x // 2 + y // 2) % 2 == 0 else (220, 230, 245)


def icon32():
    size = 32
    pixels = bytearray()
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        bits = 0
        for x in range(size):
            dx, dy = x - 15.5, y - 15.5
            d = math.hypot(dx, dy)
            inside = d < 14.5
            if inside:
                # An orange disc with a lighter highlight and a dark rim.
                k = max(0.0, 1.0 - math.hypot(dx + 5, dy + 5) / 16)
                r, g, b = int(230 + 25 * k), int(120 + 100 * k), int(20 + 60 * k)
                if d > 12.5:
                    r, g, b = 150, 60, 10
                a = 255
            else:
                r = g = b = a = 0
                bits |= 1 << (31 - x)
            pixels += bytes((b, g, r, a))
        mask += struct.pack(">I", bits)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = info + pixels + mask
    head = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    return head + entry + image


def wmf():
    """A placeable metafile: a small bar chart on a pale card."""
    records = []

    def rec(function, *params):
        records.append(struct.pack("<IH", 3 + len(params), function) +
                       b"".join(struct.pack("<H", p & 0xFFFF) for p in params))

    def colorref(r, g, b):
        v = r | (g << 8) | (b << 16)
        return v & 0xFFFF, v >> 16

    rec(0x020B, 0, 0)          # SETWINDOWORG y, x
    rec(0x020C, 600, 1000)     # SETWINDOWEXT y, x

    # The pen lives in slot 0; each brush takes slot 1 and frees it again.
    def with_brush(rgb, draw):
        lo, hi = colorref(*rgb)
        rec(0x02FC, 0, lo, hi, 0)  # CREATEBRUSHINDIRECT solid
        rec(0x012D, 1)             # SELECTOBJECT 1
        draw()
        rec(0x01F0, 1)             # DELETEOBJECT 1

    lo, hi = colorref(60, 60, 60)
    rec(0x02FA, 0, 8, 0, lo, hi)   # CREATEPENINDIRECT solid, width 8
    rec(0x012D, 0)
    with_brush((250, 246, 225), lambda: rec(0x041B, 590, 990, 10, 10))  # RECTANGLE b, r, t, l
    with_brush((255, 210, 60), lambda: rec(0x0418, 160, 970, 40, 850))  # ELLIPSE: a sun
    for i, (h, c) in enumerate([(300, (70, 130, 200)), (400, (90, 170, 90)),
                                (220, (220, 120, 60)), (330, (170, 90, 170))]):
        left = 120 + i * 200
        with_brush(c, lambda left=left, h=h: rec(0x041B, 520, left + 120, 520 - h, left))
    rec(0x0325, 4, 60, 520, 940, 520, 940, 524, 60, 524)  # POLYLINE: the axis
    rec(0x0000)                     # end of file
    body = b"".join(records)
    max_record = max(len(r) // 2 for r in records)
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 2, max_record, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 1000, 600, 1000, 0)
    words = struct.unpack("<10H", placeable[:20])
    checksum = 0
    for w in words:
        checksum ^= w
    placeable += struct.pack("<H", checksum)
    return placeable + header + body


def emf():
    """An enhanced metafile: a pie chart with a legend, 300 x 200 device
    units at 100 units per inch."""
    records = []

    def rec(kind, payload):
        records.append(struct.pack("<II", kind, 8 + len(payload)) + payload)

    def colorref(r, g, b):
        return r | (g << 8) | (b << 16)

    def select(index):
        rec(37, struct.pack("<I", index))

    def delete(index):
        rec(40, struct.pack("<I", index))

    def brush(index, rgb):
        rec(39, struct.pack("<IIII", index, 0, colorref(*rgb), 0))

    def pen(index, width, rgb):
        rec(38, struct.pack("<IIiiI", index, 0, width, 0, colorref(*rgb)))

    def text(x, y, chars):
        utf16 = chars.encode("utf-16-le")
        utf16 += b"\0" * (-len(utf16) % 4)
        body_start = 8 + 16 + 12 + 40  # record header, bounds, mode/scales, EMRTEXT
        payload = struct.pack("<iiiiIff", 0, 0, -1, -1, 1, 0.0, 0.0)
        payload += struct.pack("<iiIIIiiiiI", x, y, len(chars), body_start, 0, 0, 0, -1, -1, 0)
        rec(84, payload + utf16)

    rec(18, struct.pack("<I", 1))                       # SETBKMODE transparent
    pen(1, 2, (70, 70, 70))
    select(1)
    brush(2, (245, 248, 252))
    select(2)
    rec(43, struct.pack("<iiii", 2, 2, 298, 198))       # RECTANGLE: the card
    delete(2)
    slices = [(0.42, (70, 130, 200)), (0.27, (90, 170, 90)), (0.19, (220, 120, 60)),
              (0.12, (170, 90, 170))]
    cx, cy, radius = 95, 105, 75
    angle = 0.0
    for i, (share, rgb) in enumerate(slices):
        start = angle
        angle += share * 2 * math.pi
        # GDI pies run counter-clockwise from the start radial to the end radial.
        sx, sy = cx + int(200 * math.cos(start)), cy - int(200 * math.sin(start))
        ex, ey = cx + int(200 * math.cos(angle)), cy - int(200 * math.sin(angle))
        brush(2, rgb)
        select(2)
        rec(47, struct.pack("<iiiiiiii", cx - radius, cy - radius, cx + radius, cy + radius,
                            sx, sy, ex, ey))
        rec(43, struct.pack("<iiii", 190, 50 + i * 30, 204, 64 + i * 30))  # legend key
        delete(2)
    rec(24, struct.pack("<I", colorref(40, 40, 40)))    # SETTEXTCOLOR
    rec(22, struct.pack("<I", 24))                      # SETTEXTALIGN baseline, left
    face = "Arial".encode("utf-16-le").ljust(64, b"\0")
    logfont = struct.pack("<iiiiiBBBBBBBB", -16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0) + face
    rec(82, struct.pack("<I", 3) + logfont)             # EXTCREATEFONTINDIRECTW
    select(3)
    for i, label in enumerate(["Norte", "Sul", "Leste", "Oeste"]):
        text(212, 62 + i * 30, label)
    rec(14, struct.pack("<III", 0, 16, 20))             # EOF
    body = b"".join(records)
    n_bytes = 88 + len(body)
    header = struct.pack("<IIiiiiiiiiIIIIHHIIIiiii", 1, 88, 0, 0, 299, 199, 0, 0, 7619, 5079,
                         0x464D4520, 0x10000, n_bytes, len(records) + 1, 4, 0, 0, 0, 0,
                         1000, 1000, 254, 254)
    return header + body


JPEG_PS = """
%!PS
/w 240 def /h 160 def
0 1 159 { /y exch def
  y 160 div dup 0.25 mul 0.35 add exch dup 0.45 mul 0.35 add exch 0.3 mul 0.65 add setrgbcolor
  0 y w 1 rectfill } for
1 0.85 0.3 setrgbcolor 170 112 22 0 360 arc fill
0.22 0.36 0.2 setrgbcolor
0 0 moveto 0 60 lineto 50 95 lineto 95 62 lineto 140 100 lineto 200 55 lineto 240 78 lineto 240 0 lineto closepath fill
0.14 0.25 0.14 setrgbcolor
0 0 moveto 0 30 lineto 70 52 lineto 130 28 lineto 190 46 lineto 240 24 lineto 240 0 lineto closepath fill
showpage
"""


def jpeg(path):
    subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=jpeg", "-dJPEGQ=85",
                    "-r72", "-g240x160", "-sOutputFile=" + path, "-"],
                   input=JPEG_PS.encode(), check=True)


def main():
    os.makedirs(ASSETS, exist_ok=True)
    files = {
        "showcase_logo.bmp": bmp24(64, 48, logo),
        "showcase_pattern.bmp": bmp24(8, 8, checker),
        "showcase_badge.ico": icon32(),
        "showcase_chart.wmf": wmf(),
        "showcase_pie.emf": emf(),
    }
    for name, data in files.items():
        with open(os.path.join(ASSETS, name), "wb") as f:
            f.write(data)
    jpeg(os.path.join(ASSETS, "showcase_landscape.jpg"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
