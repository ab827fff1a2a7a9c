#!/usr/bin/env python3
"""Drives the real serrivue binary the way a user does: on an X server of its
own (run under tests/x11/with_xvfb.sh), answering the usage box, found by its
title, and pressing keys with xdotool.

usage: run_e2e.py <serrivue binary> <scenario>
Exit status 0 passes, anything else fails. SERRIVUE_E2E_DEVICE=ref keeps the
program on the reference device (see serrivue_driver.py)."""

import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from serrivue_driver import CAPTION, Display, Program, fail, wait_until


def escape_exits_zero(program, workdir):
    window = program.answer_usage_box()
    program.press(window, "Escape")
    status, err = program.wait()
    if status != 0:
        fail("ESC ended with status %d: %s" % (status, err))


def keys_and_screenshot(program, workdir):
    window = program.answer_usage_box()
    # FSAA level, filters, object, stage, speed, sequence length, fullscreen
    # and back: none of them may end the program.
    program.press(window, "4", "e", "w", "z", "t", "Left", "Right", "Up", "Down", "1", "z", "v")
    program.running()
    program.press(window, "v")
    program.running()
    # The software device presents into the window the GL device used before
    # (where the program is kept on the software device, it already does).
    program.use_reference_device(window)
    program.running()
    drawn_screenshot(program, window, workdir)
    program.press(window, "Escape")
    status, err = program.wait()
    if status != 0:
        fail("ended with status %d: %s" % (status, err))
    pictures = glob.glob(os.path.join(workdir, "pic_*.bmp"))
    if len(pictures) != 1:
        fail("expected one screenshot, found %d" % len(pictures))
    width, height, pixel = read_bmp(pictures[0])
    # Windowed again after V twice: the back buffer is the 800 x 600 client area.
    if (width, height) != (800, 600):
        fail("screenshot is %d x %d" % (width, height))
    # The two halves of the background below the tube, and the tube itself.
    if pixel(20, 580) != (0, 0, 0):
        fail("left half is not black: %r" % (pixel(20, 580),))
    if pixel(780, 580) != (255, 255, 255):
        fail("right half is not white: %r" % (pixel(780, 580),))
    coloured = [pixel(x, y) for x in range(200, 600, 7) for y in range(150, 450, 7)]
    if not any(max(c) - min(c) > 100 for c in coloured):
        fail("no coloured tube in the middle of the screenshot")


def drawn_screenshot(program, window, workdir, timeout=120):
    """Presses S until the new screenshot file shows a drawn frame (the dark
    left and light right half below the tube) and returns its path. S saves
    the back buffer as the last idle pass left it; a program still working
    through keys pressed before (a slow, sanitized build) may not have drawn
    since the last device switch or reset. Such pictures are removed and S is
    pressed again once the program had time to draw."""
    deadline = time.monotonic() + timeout
    while True:
        before = set(glob.glob(os.path.join(workdir, "pic_*.bmp")))
        program.press(window, "s")
        new = wait_until(lambda: program.running() and set(glob.glob(os.path.join(workdir, "pic_*.bmp"))) - before,
                         60, "the screenshot file")
        path = new.pop()
        width, height, pixel = read_bmp(path)
        if width < 800 or height < 600 or (pixel(20, 580) == (0, 0, 0) and pixel(780, 580) == (255, 255, 255)):
            return path
        if time.monotonic() > deadline:
            fail("no screenshot showed a drawn frame: the last one has %r left, %r right" %
                 (pixel(20, 580), pixel(780, 580)))
        os.remove(path)
        time.sleep(1)


def take_screenshot(program, window, workdir):
    """A screenshot of a drawn frame: the pixels of its file."""
    with open(drawn_screenshot(program, window, workdir), "rb") as picture:
        data = picture.read()
    return data[int.from_bytes(data[10:14], "little"):]


def usage_box_holds_the_keys(program, workdir):
    """While the box of F1 is open, keys at the main window do nothing, now
    or later; the box closes with a click on OK, Space and Escape."""
    window = program.answer_usage_box()
    before = take_screenshot(program, window, workdir)
    for close in ("click", "space", "Escape"):
        program.press(window, "F1")
        box = program.wait_for_box()
        # Z would switch to the spoke fan, RIGHT raise the speed on the overlay.
        program.press_beside_box(window, "z", "Right")
        program.running()
        if program.find_window(CAPTION) != box:
            fail("the usage box went away when keys were pressed at the main window")
        program.close_box(box, close)
    after = take_screenshot(program, window, workdir)
    if after != before:
        fail("keys pressed at the main window while the usage box was open changed the picture")
    program.press(window, "Escape")
    status, err = program.wait()
    if status != 0:
        fail("ended with status %d: %s" % (status, err))


def signal_during_sequence(program, workdir, signal_number):
    """A termination signal while a picture sequence is being written ends the
    program as ESC does: status 0, every picture written whole, nothing half
    written or temporary left behind."""
    window = program.answer_usage_box()
    # The software device: its pictures take a while, so the signal comes
    # in the middle of the sequence.
    program.use_reference_device(window)
    program.running()
    program.press(window, "Up", "Up", "Up", "Up", "a", "s")
    wait_until(lambda: program.running() and len(glob.glob(os.path.join(workdir, "pic_*.bmp"))) >= 3, 120,
               "the first pictures of the sequence")
    program.process.send_signal(signal_number)
    status, err = program.wait()
    if status != 0:
        fail("signal %d ended with status %d: %s" % (signal_number, status, err))
    names = sorted(os.listdir(workdir))
    strays = [name for name in names if not (name.startswith("pic_") and name.endswith(".bmp"))]
    if strays:
        fail("left behind: %r" % strays)
    if len(names) >= 45:
        fail("the signal did not end the sequence: %d pictures" % len(names))
    for name in names:
        width, height, _ = read_bmp(os.path.join(workdir, name))
        size = os.path.getsize(os.path.join(workdir, name))
        if (width, height) != (800, 600) or size < 800 * 600 * 3:
            fail("%s is not a whole picture (%d x %d, %d bytes)" % (name, width, height, size))


def sigterm_during_sequence_exits_zero(program, workdir):
    signal_during_sequence(program, workdir, signal.SIGTERM)


def sigint_during_sequence_exits_zero(program, workdir):
    signal_during_sequence(program, workdir, signal.SIGINT)


def read_bmp(path):
    """Width, height and a pixel(x, y) -> (r, g, b) reader of an uncompressed 24- or 32-bit BMP."""
    with open(path, "rb") as picture:
        data = picture.read()
    if data[:2] != b"BM":
        fail(path + " is not a BMP file")
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little", signed=True)
    height = int.from_bytes(data[22:26], "little", signed=True)
    bits = int.from_bytes(data[28:30], "little")
    if bits not in (24, 32):
        fail("%s has %d bits per pixel" % (path, bits))
    stride = (width * bits // 8 + 3) // 4 * 4
    top_down = height < 0
    height = abs(height)

    def pixel(x, y):
        row = y if top_down else height - 1 - y
        at = offset + row * stride + x * bits // 8
        return data[at + 2], data[at + 1], data[at]

    return width, height, pixel


def ended_with_one_line(program, status_wanted, said):
    """The program ends within a few seconds with this status; for a failure
    it said one line of its own that contains `said` (warnings aside)."""
    status, err = program.wait(10)
    own = [line for line in err.splitlines() if line.strip() and not line.startswith("serrivue warning:")]
    if status != status_wanted:
        fail("ended with status %d, not %d: %r" % (status, status_wanted, own))
    if said is None:
        return
    if len(own) != 1 or not own[0].startswith("serrivue: ") or said not in own[0]:
        fail("expected one line about %r, got %r" % (said, own))


def x_server_lost_while_running_exits_one(program, workdir):
    """The X server goes away under the running program (tests/x11/with_xvfb.sh names it)."""
    window = program.answer_usage_box()
    program.press(window, "z")
    os.kill(int(os.environ["XVFB_PID"]), signal.SIGKILL)
    ended_with_one_line(program, 1, "X display")


def signal_during_usage_box(signal_number, help_box=False):
    """One termination signal while the usage box waits for its key (at
    start-up, or the box of F1 over the running program) ends the program,
    as ESC would: status 0, nothing left behind."""
    def scenario(program, workdir):
        if help_box:
            program.press(program.answer_usage_box(), "F1")
        program.wait_for_box()
        program.process.send_signal(signal_number)
        ended_with_one_line(program, 0, None)
        if os.listdir(workdir):
            fail("left behind: %r" % os.listdir(workdir))
    return scenario


def no_display_exits_one(binary, workdir):
    env = dict(os.environ)
    # No X display, no Wayland display, and no runtime folder: the Wayland
    # client library complains about the last on its own.
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"):
        env.pop(name, None)
    result = subprocess.run([binary], cwd=workdir, env=env, capture_output=True, text=True, timeout=60)
    if result.returncode != 1:
        fail("expected status 1 without a display, got %d" % result.returncode)
    lines = result.stderr.splitlines()
    if len(lines) != 1 or not lines[0].startswith("serrivue: ") or "WAYLAND_DISPLAY" not in lines[0] or \
            "DISPLAY" not in lines[0].replace("WAYLAND_DISPLAY", ""):
        fail("expected one line saying that neither WAYLAND_DISPLAY nor DISPLAY is set, got %r" % result.stderr)


def frozen_x_server_exits_one(binary, workdir):
    """An X server that takes the connection but never answers (stopped):
    the program gives up on it after its ten seconds, in one line."""
    server = int(os.environ["XVFB_PID"])
    env = dict(os.environ)
    env.pop("WAYLAND_DISPLAY", None)
    os.kill(server, signal.SIGSTOP)
    try:
        result = subprocess.run([binary], cwd=workdir, env=env, capture_output=True, text=True, timeout=40)
    except subprocess.TimeoutExpired:
        fail("serrivue did not give up on an X server that does not answer")
    finally:
        os.kill(server, signal.SIGCONT)
    lines = result.stderr.splitlines()
    if result.returncode != 1 or len(lines) != 1 or not lines[0].startswith("serrivue: ") or \
            "does not answer" not in lines[0]:
        fail("expected status 1 and one line saying the display does not answer, got %d: %r" %
             (result.returncode, result.stderr))


SCENARIOS = {
    "escape_exits_zero": escape_exits_zero,
    "keys_and_screenshot": keys_and_screenshot,
    "usage_box_holds_the_keys": usage_box_holds_the_keys,
    "sigterm_during_sequence_exits_zero": sigterm_during_sequence_exits_zero,
    "sigint_during_sequence_exits_zero": sigint_during_sequence_exits_zero,
    "x_server_lost_while_running_exits_one": x_server_lost_while_running_exits_one,
    "sigterm_during_usage_box_exits_zero": signal_during_usage_box(signal.SIGTERM),
    "sigint_during_usage_box_exits_zero": signal_during_usage_box(signal.SIGINT),
    "sigterm_during_help_box_exits_zero": signal_during_usage_box(signal.SIGTERM, help_box=True),
}


def main():
    binary, scenario = os.path.abspath(sys.argv[1]), sys.argv[2]
    workdir = tempfile.mkdtemp(prefix="serrivue-e2e-")
    try:
        if scenario == "no_display_exits_one":
            no_display_exits_one(binary, workdir)
            return 0
        if scenario == "frozen_x_server_exits_one":
            frozen_x_server_exits_one(binary, workdir)
            return 0
        program = Program(binary, Display(), workdir)
        try:
            SCENARIOS[scenario](program, workdir)
        finally:
            program.kill()
        return 0
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
