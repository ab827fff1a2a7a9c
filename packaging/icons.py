#!/usr/bin/env python3
"""Draws the program's icon resource at the sizes desktops look for.

usage: icons.py ICON.ico OUTPUT_FOLDER SIZE...

Writes OUTPUT_FOLDER/<size>x<size>/apps/serrivue.png for each size, laid out
as the hicolor icon theme wants it. The resource holds one 32 x 32 image of
hard-edged pixels: whole multiples of it repeat each pixel, so the larger
icons stay as sharp as the small one; other sizes are filtered.
"""

import os
import sys

from PIL import Image


def main():
    source, folder, sizes = sys.argv[1], sys.argv[2], [int(size) for size in sys.argv[3:]]
    with Image.open(source) as icon:
        # The largest image the resource holds is the one to scale from.
        icon.size = max(icon.info.get("sizes", {icon.size}))
        picture = icon.convert("RGBA")
    base = picture.width
    for size in sizes:
        if size % base == 0:
            scaled = picture.resize((size, size), Image.NEAREST)
        else:
            scaled = picture.resize((size, size), Image.LANCZOS)
        target = os.path.join(folder, f"{size}x{size}", "apps")
        os.makedirs(target, exist_ok=True)
        path = os.path.join(target, "serrivue.png")
        # Written whole under another name first, so a failed run leaves no half file.
        scaled.save(path + ".part", "PNG")
        os.replace(path + ".part", path)


if __name__ == "__main__":
    main()
