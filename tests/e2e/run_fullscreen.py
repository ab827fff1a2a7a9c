#!/usr/bin/env python3
"""Key V in the real serrivue binary on an X server without a window manager
(Xvfb, started by tests/x11/with_xvfb.sh), on
both devices: nobody makes the window screen-sized, so it keeps its 800 x 600
and must show the frame exactly where the windowed frame was. The screen is
read back from the X server with PIL, and the status line's first yellow
pixels must lie where they lay before V.

usage: run_fullscreen.py <serrivue binary>
Exit status 0 passes, 77 skips (no PIL), anything else fails."""

import os
import shutil
import sys
import tempfile
import time

from serrivue_driver import SKIP, Display, Program, fail, wait_until

BACK_BUFFER = (800, 600)
# The status line is drawn from the top-left corner, over the black half.
STATUS_AREA = (0, 0, 300, 16)


def is_yellow(rgb):
    r, g, b = rgb[:3]
    return r > 150 and g > 150 and b < 100 and abs(r - g) < 40


def yellow_in_window(display, program, window):
    """(first yellow pixel, set of yellow pixels) of the status area, relative
    to where the picture's top-left corner should be in the window now."""
    from PIL import ImageGrab
    shape = program.geometry(window)
    # Centred in the window's real size, 1:1 (no offset where it is 800 x 600).
    left = shape["X"] + (shape["WIDTH"] - BACK_BUFFER[0]) // 2
    top = shape["Y"] + (shape["HEIGHT"] - BACK_BUFFER[1]) // 2
    screen = ImageGrab.grab(xdisplay=display.name).convert("RGB")
    pixels = screen.load()
    found = []
    x0, y0, x1, y1 = STATUS_AREA
    for y in range(y0, y1):
        for x in range(x0, x1):
            sx, sy = left + x, top + y
            if 0 <= sx < screen.width and 0 <= sy < screen.height and is_yellow(pixels[sx, sy]):
                found.append((x, y))
    return (found[0] if found else None), frozenset(found)


def settled_yellow(display, program, window, timeout=20):
    """The status line once a frame shows it."""
    deadline = time.monotonic() + timeout
    last = (None, frozenset())
    while time.monotonic() < deadline:
        program.running()
        last = yellow_in_window(display, program, window)
        if last[0] is not None:
            return last
        time.sleep(0.3)
    return last


def steady_yellow(display, program, window, timeout=30):
    """The status line once two frames a second apart show it alike: the
    frames of a device left behind are gone by then."""
    deadline = time.monotonic() + timeout
    last = settled_yellow(display, program, window)
    while time.monotonic() < deadline:
        time.sleep(1.0)
        now = settled_yellow(display, program, window)
        if now[0] is not None and now == last:
            return now
        last = now
    return last


def check_device(display, program, window, device):
    windowed = steady_yellow(display, program, window)
    if windowed[0] is None:
        fail("%s windowed: no yellow status line in the window" % device)
    program.press(window, "v")
    # The windowed frame stays on screen until the first fullscreen one
    # replaces it: let the idle passes present a few, then take what holds.
    time.sleep(2)
    shape = program.geometry(window)
    fullscreen = steady_yellow(display, program, window)
    if fullscreen != windowed:
        fail("%s fullscreen (window %d x %d at %d, %d): first yellow pixel at %r, windowed at %r; "
             "yellow only windowed %r, only fullscreen %r"
             % (device, shape["WIDTH"], shape["HEIGHT"], shape["X"], shape["Y"], fullscreen[0], windowed[0],
                sorted(windowed[1] - fullscreen[1])[:8], sorted(fullscreen[1] - windowed[1])[:8]))
    program.press(window, "v")


def fullscreen_without_window_manager(display, program):
    window = program.answer_usage_box()
    if program.device == "HAL":
        check_device(display, program, window, "HAL")
        program.switch_device(window)
    check_device(display, program, window, "REF")
    program.press(window, "Escape")
    status, err = program.wait()
    if status != 0:
        fail("ended with status %d: %s" % (status, err))


def main():
    binary = os.path.abspath(sys.argv[1])
    try:
        from PIL import ImageGrab  # noqa: F401
    except ImportError:
        print("PIL missing: skipped")
        return SKIP
    workdir = tempfile.mkdtemp(prefix="serrivue-e2e-")
    try:
        display = Display()
        program = Program(binary, display, workdir)
        try:
            fullscreen_without_window_manager(display, program)
        finally:
            program.kill()
        return 0
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
