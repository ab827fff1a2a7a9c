#!/usr/bin/env python3
"""Drives the real serrivue binary the way a user does: under Xvfb, answering
the usage box with Return and pressing keys with xdotool.

usage: run_e2e.py <serrivue binary> <scenario>
Exit status 0 passes, 77 skips (no Xvfb or xdotool), anything else fails."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
TITLE = "https://serrivue.example.org - Serrivue"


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


class Display:
    """An Xvfb server on a free display number."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as reader:
            while not number.endswith(b"\n"):
                chunk = reader.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self.close()
            fail("Xvfb did not start")
        self.name = ":" + number.decode().strip()

    def close(self):
        self.server.terminate()
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()


class Program:
    def __init__(self, binary, display, workdir):
        env = dict(os.environ)
        env["DISPLAY"] = display.name
        env.pop("SDL_VIDEODRIVER", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.env = env
        self.process = subprocess.Popen([binary], cwd=workdir, env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=60)
        if check and result.returncode != 0:
            fail("xdotool %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout.split()

    def find_window(self, name, visible=True):
        args = ["search"] + (["--onlyvisible"] if visible else []) + ["--name", "^%s$" % name]
        found = self.xdotool(*args, check=False)
        return found[0] if found else None

    def press(self, window, *keys):
        # Without a window manager the keyboard follows the pointer.
        self.point_at(window)
        for key in keys:
            self.xdotool("key", "--delay", "50", key)

    def point_at(self, window):
        values = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", window))
        x = int(values["X"]) + int(values["WIDTH"]) // 2
        y = int(values["Y"]) + int(values["HEIGHT"]) // 2
        self.xdotool("mousemove", str(x), str(y), check=False)

    def window_under_pointer(self):
        for field in self.xdotool("getmouselocation"):
            if field.startswith("window:"):
                return field.split(":", 1)[1]
        return None

    def answer_usage_box(self):
        # The box is centred over the (still hidden) main window. Its title is
        # stored in a form xdotool cannot search, so it is found as the window
        # that appears under the pointer.
        hidden = wait_until(lambda: self.running() and self.find_window(TITLE, visible=False), 60,
                            "the main window to be created")
        # The screen's corner lies outside both: there the pointer is over the root window.
        self.xdotool("mousemove", "1023", "767", check=False)
        root = self.window_under_pointer()
        self.point_at(hidden)
        wait_until(lambda: self.running() and self.window_under_pointer() not in (root, hidden), 60,
                   "the usage box")
        self.xdotool("key", "Return")
        return wait_until(lambda: self.running() and self.find_window(TITLE), 120, "the main window")

    def running(self):
        if self.process.poll() is not None:
            out, err = self.process.communicate()
            fail("serrivue ended early with status %d: %s" % (self.process.returncode, err.strip()))
        return True

    def wait(self, timeout=60):
        try:
            out, err = self.process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.communicate()
            fail("serrivue did not end")
        return self.process.returncode, err

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.communicate()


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
    # The software device presents into the window the GL device used before.
    program.press(window, "d")
    program.running()
    # Let idle passes draw before the screenshot takes the back buffer.
    time.sleep(2)
    program.press(window, "s")
    wait_until(lambda: program.running() and glob.glob(os.path.join(workdir, "pic_*.bmp")), 60,
               "the screenshot file")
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


def no_display_exits_one(binary, workdir):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    result = subprocess.run([binary], cwd=workdir, env=env, capture_output=True, text=True, timeout=60)
    if result.returncode != 1:
        fail("expected status 1 without a display, got %d" % result.returncode)
    # Libraries probing for a display may add lines of their own.
    lines = [line for line in result.stderr.splitlines() if line.startswith("serrivue: ")]
    if len(lines) != 1:
        fail("expected one line naming the failed step, got %r" % result.stderr)


SCENARIOS = {
    "escape_exits_zero": escape_exits_zero,
    "keys_and_screenshot": keys_and_screenshot,
}


def main():
    binary, scenario = os.path.abspath(sys.argv[1]), sys.argv[2]
    workdir = tempfile.mkdtemp(prefix="serrivue-e2e-")
    try:
        if scenario == "no_display_exits_one":
            no_display_exits_one(binary, workdir)
            return 0
        if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
            print("Xvfb or xdotool missing: skipped")
            return SKIP
        display = Display()
        program = Program(binary, display, workdir)
        try:
            SCENARIOS[scenario](program, workdir)
        finally:
            program.kill()
            display.close()
        return 0
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
