#!/usr/bin/env python3
"""Draws the program's embedded resources into this folder.

test_picture.bmp  512 x 512, 24-bit, bottom-up: a facade of 48 x 48 cells
                  (mostly cyan; some yellow, black, white, dark blue or
                  black-and-white stripes), 16-pixel red bars between the rows
                  of cells and 15-pixel groups of four 3-pixel red lines with
                  white lines between them between the columns.
serrivue.ico      one 32 x 32, 256-colour image of the drawing in
                  icon_design.py: a square split into a black and a white half
                  with a fan of coloured spokes over it.

Only the standard library is used, and the output is the same on every run,
so the committed files can be checked by running this again.
"""

import os
import struct

import icon_design

HERE = os.path.dirname(os.path.abspath(__file__))

PICTURE_SIZE = 512
CELL = 48
BAR = 16           # red bar between rows of cells
GROUP = 15         # four red lines of 3 pixels with three white lines of 1 pixel
ROW_PERIOD = CELL + BAR
COLUMN_PERIOD = CELL + GROUP

RED = (255, 0, 0)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
CYAN = (0, 255, 255)
YELLOW = (255, 255, 0)
DARK_BLUE = (0, 0, 128)
STRIPES = "stripes"

# Each cell's fill, picked by a fixed generator so the facade looks irregular
# but never changes: cyan most of the time, the rest spread over the others.
CELL_FILLS = [CYAN] * 10 + [YELLOW, YELLOW, BLACK, WHITE, DARK_BLUE, STRIPES]


def cell_fill(column, row):
    # A small integer hash (xorshift-multiply) of the cell's position.
    state = (column * 0x9E3779B1 + row * 0x85EBCA77 + 0x165667B1) & 0xFFFFFFFF
    state ^= state >> 15
    state = (state * 0x2C1B3C6D) & 0xFFFFFFFF
    state ^= state >> 12
    state = (state * 0x297A2D39) & 0xFFFFFFFF
    state ^= state >> 15
    return CELL_FILLS[state % len(CELL_FILLS)]


def group_colour(offset):
    # 0-2 red, 3 white, 4-6 red, 7 white, 8-10 red, 11 white, 12-14 red
    return WHITE if offset % 4 == 3 else RED


def picture_pixel(x, y):
    """Colour of the pixel in column x, row y (row 0 at the top)."""
    row_offset = y % ROW_PERIOD
    if row_offset < BAR:
        return RED
    column_offset = x % COLUMN_PERIOD
    if column_offset < GROUP:
        return group_colour(column_offset)
    fill = cell_fill(x // COLUMN_PERIOD, y // ROW_PERIOD)
    if fill == STRIPES:
        # Horizontal stripes two pixels high: fine detail that mipmaps blur.
        return BLACK if ((row_offset - BAR) // 2) % 2 == 0 else WHITE
    return fill


def bmp_24bit(width, height, pixel):
    row_size = (width * 3 + 3) & ~3
    image_size = row_size * height
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_size - len(row))
        rows.append(bytes(row))
    file_header = struct.pack("<2sIHHI", b"BM", 14 + 40 + image_size, 0, 0, 14 + 40)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, image_size, 2835, 2835, 0, 0)
    return file_header + info_header + b"".join(rows)


ICON_SIZE = icon_design.SIZE


def icon_palette():
    return icon_design.PALETTE + [BLACK] * (256 - len(icon_design.PALETTE))


def icon_index(x, y):
    """Palette index of the icon pixel in column x, row y (row 0 at the top):
    the drawing's colour at the pixel's centre, so the edges stay hard."""
    return icon_design.region_at(x + 0.5, y + 0.5)


def ico_8bit():
    palette = icon_palette()
    xor_rows = []
    for y in range(ICON_SIZE - 1, -1, -1):  # bottom-up
        xor_rows.append(bytes(icon_index(x, y) for x in range(ICON_SIZE)))
    mask_row_size = ((ICON_SIZE + 31) // 32) * 4
    and_mask = bytes(mask_row_size * ICON_SIZE)  # every pixel opaque
    palette_bytes = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    pixels = b"".join(xor_rows)
    image_size = len(pixels) + len(and_mask)
    # The height counts the colour rows and the mask rows together, as icons do.
    info_header = struct.pack("<IiiHHIIiiII", 40, ICON_SIZE, ICON_SIZE * 2, 1, 8, 0, image_size, 0, 0, 256, 0)
    image = info_header + palette_bytes + pixels + and_mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", ICON_SIZE, ICON_SIZE, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


def write(name, data):
    path = os.path.join(HERE, name)
    temporary = path + ".tmp"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def main():
    write("test_picture.bmp", bmp_24bit(PICTURE_SIZE, PICTURE_SIZE, picture_pixel))
    write("serrivue.ico", ico_8bit())


if __name__ == "__main__":
    main()
