#!/usr/bin/env python3
"""The installed icons: each PNG has its folder's size and is the icon's
drawing rasterized at that size, and the scalable icon is an SVG with a
viewBox that Chromium draws as the same drawing; and the program's own icon
resource is the same drawing, one colour
a pixel, so the title bar and the menu show the same icon.

usage: check_icons.py HICOLOR_FOLDER RESOURCES_FOLDER

Every pixel of a PNG that lies wholly inside one colour of the drawing
(resources/icon_design.py) must have that colour. A small bitmap scaled up
fails this: its pixels' edges are the small bitmap's, off the drawing's edges
by up to half a small pixel, and a filtered scaling also blurs colours well
away from the edges. The check is shown to catch that on the 32 px icon
scaled up to each larger size.
"""

import os
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from PIL import Image

TOLERANCE = 2  # per channel, for rounding in the rasterizer
SVG_SIZE = 256  # the size the SVG is drawn at in the browser


def fail(message):
    sys.exit("FAIL: " + message)


def off_drawing(picture, design):
    """The first pixel that lies wholly in one colour of the drawing but has
    another colour, or None."""
    size = picture.width
    unit = design.SIZE / size
    # A pixel's corners lie half a diagonal from its centre; a little more
    # allows for where the rasterizer puts an edge within a sample.
    margin = unit * 0.75
    pixels = picture.convert("RGB").load()
    for y in range(size):
        for x in range(size):
            cx, cy = (x + 0.5) * unit, (y + 0.5) * unit
            if design.distance_to_an_edge(cx, cy) <= margin:
                continue
            want = design.PALETTE[design.region_at(cx, cy)]
            got = pixels[x, y]
            if any(abs(a - b) > TOLERANCE for a, b in zip(got, want)):
                return (x, y, got, want)
    return None


def svg_in_browser(svg):
    """The SVG as headless Chromium draws it, SVG_SIZE pixels square."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "judge"))
    from headless_chromium import run_browser
    import shutil
    browser = next((shutil.which(name) for name in ("chromium", "chromium-browser", "google-chrome")
                    if shutil.which(name)), None)
    if not browser:
        fail("drawing the SVG needs Chromium (scripts/setup --tests installs it)")
    with tempfile.TemporaryDirectory() as folder:
        page = os.path.join(folder, "icon.html")
        with open(page, "w", encoding="utf-8") as f:
            f.write(f'<!DOCTYPE html><html><body style="margin:0">'
                    f'<img src="file://{os.path.abspath(svg)}" width="{SVG_SIZE}" height="{SVG_SIZE}"></body></html>')
        shot = os.path.join(folder, "icon.png")
        run_browser(browser, os.path.join(folder, "profile"), f"--window-size={SVG_SIZE},{SVG_SIZE}",
                    "--force-device-scale-factor=1", "--screenshot=" + shot, "file://" + page)
        if not os.path.exists(shot):
            fail(f"Chromium drew no picture of {svg}")
        with Image.open(shot) as picture:
            return picture.convert("RGB").crop((0, 0, SVG_SIZE, SVG_SIZE))


def main():
    theme, resources = sys.argv[1], sys.argv[2]
    sys.path.insert(0, resources)
    import icon_design

    pngs = {}
    for folder in sorted(os.listdir(theme)):
        if folder == "scalable":
            continue
        width, height = (int(n) for n in folder.split("x"))
        picture = Image.open(os.path.join(theme, folder, "apps", "serrivue.png"))
        if picture.size != (width, height):
            fail(f"{folder}: the picture is {picture.size[0]}x{picture.size[1]}")
        wrong = off_drawing(picture, icon_design)
        if wrong:
            fail(f"{folder}: pixel {wrong[0]},{wrong[1]} is {wrong[2]}, the drawing there is {wrong[3]}")
        pngs[width] = picture
    if 32 not in pngs:
        fail("no 32x32 icon")
    for size in sorted(pngs):
        if size > 32:
            for name, method in (("nearest", Image.NEAREST), ("bilinear", Image.BILINEAR)):
                scaled = pngs[32].convert("RGB").resize((size, size), method)
                if off_drawing(scaled, icon_design) is None:
                    fail(f"the check does not tell the {size} px icon from the 32 px one scaled up ({name})")

    with Image.open(os.path.join(resources, "serrivue.ico")) as ico:
        resource = ico.convert("RGB")
    if resource.size != (icon_design.SIZE, icon_design.SIZE):
        fail(f"serrivue.ico is {resource.size[0]}x{resource.size[1]}")
    for y in range(icon_design.SIZE):
        for x in range(icon_design.SIZE):
            want = icon_design.PALETTE[icon_design.region_at(x + 0.5, y + 0.5)]
            if resource.getpixel((x, y)) != want:
                fail(f"serrivue.ico: pixel {x},{y} is {resource.getpixel((x, y))}, the drawing there is {want}"
                     " (run resources/generate_resources.py)")

    svg = os.path.join(theme, "scalable", "apps", "serrivue.svg")
    try:
        root = ElementTree.parse(svg).getroot()
    except (OSError, ElementTree.ParseError) as error:
        fail(f"{svg}: {error}")
    if root.tag != "{http://www.w3.org/2000/svg}svg":
        fail(f"{svg}: the root element is {root.tag}, not an SVG")
    view_box = root.get("viewBox", "").replace(",", " ").split()
    try:
        numbers = [float(n) for n in view_box]
    except ValueError:
        numbers = []
    if len(numbers) != 4 or numbers[2] <= 0 or numbers[3] <= 0:
        fail(f"{svg}: no usable viewBox ({root.get('viewBox')!r})")
    drawn = svg_in_browser(svg)
    wrong = off_drawing(drawn, icon_design)
    if wrong:
        fail(f"{svg} drawn at {SVG_SIZE} px: pixel {wrong[0]},{wrong[1]} is {wrong[2]}, the drawing there is {wrong[3]}")
    print(f"icons checked: {', '.join(f'{s}x{s}' for s in sorted(pngs))}, the SVG and the resource")


if __name__ == "__main__":
    main()
