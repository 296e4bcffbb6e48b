#!/usr/bin/env python3
"""Writes a large report file for the window benchmark.

usage: make_big_report.py OUT.REL [MEGABYTES]   (default 1024)

Every page is a report page as a business report looks: a scanned logo
(an inline 24-bit bitmap of about 29 KB) and sixty lines of text, some
33 KB in all; the page count is chosen to reach the size asked for (at
most 32,767 pages, the format's limit). Pages are linked in order.
"""
import argparse
import struct

VERSION = 2018
PAGE_W, PAGE_H = 8.5, 11.0


def text(s):
    data = s.encode("cp1252")
    if len(data) >= 192:  # two-byte length form from version 2016
        return bytes([192 + (len(data) >> 8), len(data) & 0xFF]) + data
    return bytes([len(data)]) + data


def f32(v):
    return struct.pack("<f", v)


def header(pages):
    out = bytearray(b"Z")
    out += struct.pack("<h", VERSION)
    out += text("Relatorio de teste grande")
    out += struct.pack("<hhh", pages, 0, 0)
    out += f32(PAGE_W) + f32(PAGE_H) + f32(0) * 4
    out += bytes([0]) + struct.pack("<h", 0) + bytes([0, 0])  # orientation, source, collate, duplex
    out += struct.pack("<hhhh", 1, 1, 0, 0)  # copies, paper size, width, length
    out += text("")  # no output file
    return bytes(out)


def logo_bmp(width=110, height=90):
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(height):
        row = bytearray()
        for x in range(width):
            row += bytes([(x * 2) & 0xFF, (y * 3) & 0xFF, ((x + y) * 5) & 0xFF])
        row += bytes(stride - len(row))
        pixels += row
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return file_header + info + bytes(pixels)


def page_commands(number, logo):
    out = bytearray()
    # StretchDraw (21): inline bitmap block (kind 1), then the rectangle.
    out += bytes([21, 1]) + struct.pack("<i", len(logo)) + logo
    out += f32(0.5) + f32(0.4) + f32(1.65) + f32(1.34)
    for line in range(60):
        # DrawTextLeft (24): Y, text, X.
        y = 1.6 + line * 0.155
        words = f"Pagina {number:5d}  linha {line + 1:2d}  cliente {number * 60 + line:9d}  valor {((number * 7919 + line * 104729) % 1000000) / 100:10.2f}"
        out += bytes([24]) + f32(y) + text(words) + f32(0.75)
    out += bytes([82])  # end of page
    return bytes(out)


def arguments():
    parser = argparse.ArgumentParser(
        description="Writes a large report file for the window benchmark.")
    parser.add_argument("out", metavar="OUT.REL", help="the report file to write")
    parser.add_argument("megabytes", metavar="MEGABYTES", nargs="?", type=float, default=1024,
                        help="the size to reach, in MiB (default 1024)")
    args = parser.parse_args()
    if args.out.startswith("-"):
        parser.error(f"an output file name cannot start with '-': {args.out}")
    if not args.megabytes > 0:
        parser.error("MEGABYTES must be above 0")
    return args


def main():
    args = arguments()
    path = args.out
    megabytes = args.megabytes
    logo = logo_bmp()
    record_size = 1 + 4 + 4 + 2 + 4 + 4
    page_size = record_size + len(page_commands(1, logo))
    pages = max(1, min(32767, int(megabytes * 1024 * 1024 // page_size) + 1))
    head = header(pages)
    with open(path, "wb") as out:
        out.write(head)
        position = len(head)
        previous = 0
        for n in range(1, pages + 1):
            commands = page_commands(n, logo)
            size = record_size + len(commands)
            prev = previous
            nxt = position + size if n < pages else 0
            out.write(bytes([80]) + struct.pack("<iih", prev, nxt, n) + f32(PAGE_W) + f32(PAGE_H))
            out.write(commands)
            previous = position
            position += size
    print(f"{path}: {pages} pages, {position} bytes")


if __name__ == "__main__":
    main()
