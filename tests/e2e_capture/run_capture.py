#!/usr/bin/env python3
"""Key S in the real serrivue binary: a screenshot with the animation off, then
a whole sequence with it on. Runs under Xvfb in a fresh working directory,
answers the usage box with Return, presses keys with xdotool and opens the
pictures with PIL, which shares no code with the program.

usage: run_capture.py <serrivue binary>
Exit status 0 passes, 77 skips (no Xvfb, xdotool or PIL), anything else fails."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
TITLE = "https://serrivue.example.org - Serrivue"
SEQUENCE_LENGTH = 25
PICTURE = re.compile(r"^pic_(-?\d+)_(\d+)\.bmp$")


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_until(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = predicate()
        if result:
            return result
        time.sleep(0.2)
    fail("timed out waiting for " + what)


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end, "rb") as reader:
        number = reader.readline().decode().strip()
    if not number:
        server.kill()
        fail("Xvfb did not start")
    return server, ":" + number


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
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
        print("Xvfb or xdotool missing: skipped")
        return SKIP
    try:
        import PIL  # noqa: F401
    except ImportError:
        print("PIL missing: skipped")
        return SKIP

    workdir = tempfile.mkdtemp(prefix="serrivue-capture-")
    server, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display)
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("WAYLAND_DISPLAY", None)
    program = subprocess.Popen([binary], cwd=workdir, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               text=True)

    def xdotool(*args):
        result = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=60)
        return result.stdout

    def running():
        if program.poll() is not None:
            fail("serrivue ended early with status %d: %s" % (program.returncode, program.stderr.read()))
        return True

    def main_window(visible=True):
        found = xdotool("search", *(["--onlyvisible"] if visible else []), "--name", "^%s$" % re.escape(TITLE))
        return found.split()[0] if running() and found.split() else None

    def geometry(window):
        values = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", window).split())
        return {key: int(value) for key, value in values.items() if key in ("X", "Y", "WIDTH", "HEIGHT")}

    def point_at(window):
        shape = geometry(window)
        xdotool("mousemove", "--sync", str(shape["X"] + shape["WIDTH"] // 2), str(shape["Y"] + shape["HEIGHT"] // 2))

    def window_under_pointer():
        for field in xdotool("getmouselocation").split():
            if field.startswith("window:"):
                return field.split(":", 1)[1]
        return None

    def press(window, *keys):
        # Without a window manager the keyboard follows the pointer.
        point_at(window)
        for key in keys:
            xdotool("key", "--delay", "50", key)

    try:
        # The usage box's title cannot be searched for; it is the window that
        # appears under the pointer over the (still hidden) main window.
        hidden = wait_until(lambda: main_window(visible=False), 60, "the main window to be created")
        xdotool("mousemove", "--sync", "1023", "767")
        root = window_under_pointer()
        point_at(hidden)
        wait_until(lambda: running() and window_under_pointer() not in (root, hidden), 60, "the usage box")
        xdotool("key", "Return")
        window = wait_until(main_window, 120, "the main window")
        shape = geometry(window)
        width, height = shape["WIDTH"], shape["HEIGHT"]

        press(window, "s")
        screenshot = wait_until(lambda: pictures(workdir), 60, "the screenshot")
        if len(screenshot) != 1 or screenshot[0][1] != SEQUENCE_LENGTH:
            fail("expected one screenshot numbered %d, got %r" % (SEQUENCE_LENGTH, screenshot))

        press(window, "a", "s")
        wait_until(lambda: len(pictures(workdir)) >= 1 + SEQUENCE_LENGTH, 120, "the sequence")
        time.sleep(1.0)  # a sequence that wrongly went on would show more files now
        press(window, "Escape")
        try:
            status = program.wait(timeout=60)
        except subprocess.TimeoutExpired:
            fail("serrivue did not end after ESC")
        if status != 0:
            fail("ended with status %d: %s" % (status, program.stderr.read()))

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
        if program.poll() is None:
            program.kill()
            program.communicate()
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
