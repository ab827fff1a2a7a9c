#!/usr/bin/env python3
"""Draws the program's icon (resources/icon_design.py) for the desktop.

usage: icons.py OUTPUT_FOLDER SIZE...

Writes OUTPUT_FOLDER/<size>x<size>/apps/serrivue.png for each size and
OUTPUT_FOLDER/scalable/apps/serrivue.svg, laid out as the hicolor icon theme
wants them. Each PNG is drawn at its own size: the drawing is rasterized with
16 x 16 samples a pixel and each pixel is their mean, so edges are smooth at
every size instead of being a small bitmap's pixels scaled up.
"""

import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources"))
import icon_design  # noqa: E402

SAMPLES = 16  # per pixel and axis


def draw_png(size):
    side = size * SAMPLES
    unit = side / icon_design.SIZE
    centre = icon_design.CENTRE * unit
    picture = Image.new("RGB", (side, side), icon_design.WHITE)
    draw = ImageDraw.Draw(picture)
    draw.rectangle((0, 0, side // 2 - 1, side - 1), fill=icon_design.BLACK)

    def disc(radius):
        return (centre - radius * unit, centre - radius * unit, centre + radius * unit, centre + radius * unit)

    for spoke, colour in enumerate(icon_design.SPOKE_COLOURS):
        start, end = icon_design.spoke_angles(spoke)
        draw.pieslice(disc(icon_design.OUTER_RADIUS), start, end, fill=colour)
    # Inside the inner circle the halves show through again.
    draw.pieslice(disc(icon_design.INNER_RADIUS), 90, 270, fill=icon_design.BLACK)
    draw.pieslice(disc(icon_design.INNER_RADIUS), -90, 90, fill=icon_design.WHITE)
    return picture.resize((size, size), Image.BOX).convert("RGBA")


def svg():
    half = icon_design.CENTRE
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{icon_design.SIZE}" height="{icon_design.SIZE}" '
        f'viewBox="0 0 {icon_design.SIZE} {icon_design.SIZE}">',
        '  <title>Serrivue</title>',
        f'  <rect x="0" y="0" width="{half:g}" height="{icon_design.SIZE}" fill="#000000"/>',
        f'  <rect x="{half:g}" y="0" width="{half:g}" height="{icon_design.SIZE}" fill="#ffffff"/>',
    ]

    def point(radius, degrees):
        angle = math.radians(degrees)
        return f"{half + radius * math.cos(angle):.4f} {half + radius * math.sin(angle):.4f}"

    inner, outer = icon_design.INNER_RADIUS, icon_design.OUTER_RADIUS
    for spoke, (r, g, b) in enumerate(icon_design.SPOKE_COLOURS):
        start, end = icon_design.spoke_angles(spoke)
        # A ring sector: out along the start side, clockwise round the outer
        # circle, in along the end side and back round the inner circle.
        path = (f"M {point(inner, start)} L {point(outer, start)} "
                f"A {outer:g} {outer:g} 0 0 1 {point(outer, end)} "
                f"L {point(inner, end)} A {inner:g} {inner:g} 0 0 0 {point(inner, start)} Z")
        lines.append(f'  <path d="{path}" fill="#{r:02x}{g:02x}{b:02x}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def write(folder, subfolder, name, save):
    target = os.path.join(folder, subfolder, "apps")
    os.makedirs(target, exist_ok=True)
    path = os.path.join(target, name)
    # Written whole under another name first, so a failed run leaves no half file.
    save(path + ".part")
    os.replace(path + ".part", path)


def main():
    folder, sizes = sys.argv[1], [int(size) for size in sys.argv[2:]]
    for size in sizes:
        picture = draw_png(size)
        write(folder, f"{size}x{size}", "serrivue.png", lambda path: picture.save(path, "PNG"))
    text = svg()

    def save_svg(path):
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    write(folder, "scalable", "serrivue.svg", save_svg)


if __name__ == "__main__":
    main()
