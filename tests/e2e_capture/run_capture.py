#!/usr/bin/env python3
"""Key S in the real serrivue binary: a screenshot with the animation off, then
a whole sequence with it on. Runs on an X server of its own (Xvfb, started by
tests/x11/with_xvfb.sh) in a fresh working directory,
answers the usage box with Return, presses keys with xdotool and opens the
pictures with PIL, which shares no code with the program.

usage: run_capture.py <serrivue binary>
Exit status 0 passes, 77 skips (no PIL), anything else fails."""

import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from serrivue_driver import SKIP, Display, Program, fail, wait_until  # noqa: E402

SEQUENCE_LENGTH = 25
PICTURE = re.compile(r"^pic_(-?\d+)_(\d+)\.bmp$")


def pictures(workdir):
    """(stamp, number) of every picture file in the folder."""
    found = []
    for name in os.listdir(workdir):
        match = PICTURE.match(name)
        if match:
            found.append((int(match.group(1)), int(match.group(2))))
    return sorted(found)


def check_picture(path, width, height):
    from PIL import Image
    with Image.open(path) as opened:
        if opened.size != (width, height):
            fail("%s is %d x %d, the client area %d x %d" % (path, *opened.size, width, height))
        image = opened.convert("RGB")
    pixels = image.load()

    def mean_level(columns, rows):
        values = [sum(pixels[x, y]) / 3 for x in columns for y in rows]
        return sum(values) / len(values)

    # Below the overlay, clear of the tube in the middle.
    rows = range(120, height)
    left = mean_level(range(0, 40), rows)
    right = mean_level(range(width - 42, width - 2), rows)
    if left > 30:
        fail("%s: left half not dark (mean %.1f)" % (path, left))
    if right < 225:
        fail("%s: right half not light (mean %.1f)" % (path, right))
    for y in range(height):
        if pixels[width - 1, y] != (0, 0, 0):
            fail("%s: last column not black at row %d: %r" % (path, y, pixels[width - 1, y]))


def main():
    binary = os.path.abspath(sys.argv[1])
    try:
        import PIL  # noqa: F401
    except ImportError:
        print("PIL missing: skipped")
        return SKIP

    workdir = tempfile.mkdtemp(prefix="serrivue-capture-")
    program = Program(binary, Display(), workdir)
    try:
        window = program.answer_usage_box()
        shape = program.geometry(window)
        width, height = shape["WIDTH"], shape["HEIGHT"]

        program.press(window, "s")
        screenshot = wait_until(lambda: program.running() and pictures(workdir), 60, "the screenshot")
        if len(screenshot) != 1 or screenshot[0][1] != SEQUENCE_LENGTH:
            fail("expected one screenshot numbered %d, got %r" % (SEQUENCE_LENGTH, screenshot))

        program.press(window, "a", "s")
        wait_until(lambda: program.running() and len(pictures(workdir)) >= 1 + SEQUENCE_LENGTH, 120,
                   "the sequence")
        time.sleep(1.0)  # a sequence that wrongly went on would show more files now
        program.press(window, "Escape")
        status, err = program.wait()
        if status != 0:
            fail("ended with status %d: %s" % (status, err))

        found = pictures(workdir)
        sequence = [picture for picture in found if picture != screenshot[0]]
        stamps = {stamp for stamp, _ in sequence}
        numbers = sorted(number for _, number in sequence)
        if len(stamps) != 1 or numbers != list(range(SEQUENCE_LENGTH)):
            fail("expected pictures numbered 0 to %d with one stamp, got %r" % (SEQUENCE_LENGTH - 1, sequence))
        for stamp, number in found:
            check_picture(os.path.join(workdir, "pic_%d_%d.bmp" % (stamp, number)), width, height)
        print("checked %d pictures of %d x %d" % (len(found), width, height))
        return 0
    finally:
        program.kill()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
