#!/usr/bin/env python3
"""Drives the real serrivue binary on SDL's Wayland driver the way a user does:
on a compositor of its own (weston, started by tests/wayland/with_weston.sh on
an X server of its own), keys pressed with xdotool into weston's window, which
hands them on to the surface that has the keyboard. Which surface that is,
and which windows are open, the test reads from the program's own Wayland
protocol log (WAYLAND_DEBUG=client); what the compositor shows, from the X
server's screen.

usage: run_wayland.py <serrivue binary> <scenario>
Exit status 0 passes, 77 skips (no PIL), anything else fails."""

import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from serrivue_driver import CAPTION, SKIP, TITLE, fail, wait_until  # noqa: E402
from run_e2e import drawn_screenshot, read_bmp  # noqa: E402

# weston's output, which covers the X server's screen (with_weston.sh).
SCREEN = (1024, 768)
BACK_BUFFER = (800, 600)
# Fullscreen: the back buffer centred at 1:1 on black.
FULLSCREEN_AT = ((SCREEN[0] - BACK_BUFFER[0]) // 2, (SCREEN[1] - BACK_BUFFER[1]) // 2)
# The status line is drawn from the picture's top-left corner, over the black half.
STATUS_AREA = (0, 0, 300, 16)
# A program that stops on a failed window system must do so at once, not hang.
ENDS_WITHIN = 10
# How long the program waits for a display that does not answer.
STALL_LIMIT = 10

LINE = re.compile(r"^\[\s*\d+\.\d+\]\s+(-> )?(\w+)@(\d+)\.(\w+)\((.*)\)$")


class ProtocolLog:
    """The windows the program shows and the one with the keyboard, as its
    Wayland protocol log tells them. Object ids are used again once freed, so
    the log is read in order."""

    def __init__(self, path):
        self.path = path

    def state(self):
        toplevel_surface, xdg_surface, titles, focus = {}, {}, {}, None
        with open(self.path, errors="replace") as log:
            for line in log:
                match = LINE.match(line.rstrip("\n"))
                if not match:
                    continue
                request, interface, number, message, arguments = match.groups()
                if request and interface == "xdg_wm_base" and message == "get_xdg_surface":
                    ids = re.findall(r"@(\d+)", arguments)
                    xdg_surface[ids[0]] = ids[1]
                elif request and interface == "xdg_surface" and message == "get_toplevel":
                    toplevel_surface[re.findall(r"@(\d+)", arguments)[0]] = xdg_surface.get(number)
                elif request and interface == "xdg_toplevel" and message == "set_title":
                    titles[toplevel_surface.get(number)] = arguments.strip('"')
                elif request and interface == "xdg_toplevel" and message == "destroy":
                    titles.pop(toplevel_surface.pop(number, None), None)
                # SDL hides a window by taking its buffer away.
                elif request and interface == "wl_surface" and (
                        message == "destroy" or (message == "attach" and arguments.startswith("nil"))):
                    titles.pop(number, None)
                elif not request and interface == "wl_keyboard" and message == "enter":
                    focus = re.findall(r"wl_surface@(\d+)", arguments)[0]
                elif not request and interface == "wl_keyboard" and message == "leave":
                    focus = None
        return set(titles.values()), titles.get(focus)

    def open_titles(self):
        return self.state()[0]

    def focused_title(self):
        return self.state()[1]

    def count(self, text):
        with open(self.path, errors="replace") as log:
            return log.read().count(text)


class WaylandProgram:
    def __init__(self, binary, workdir, logdir, extra_env=None):
        env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "DISPLAY", "XDG_RUNTIME_DIR"):
            if not env.get(name):
                fail("%s is not set: run this under tests/wayland/with_weston.sh" % name)
        env["SDL_VIDEODRIVER"] = "wayland"
        env["WAYLAND_DEBUG"] = "client"
        env.update(extra_env or {})
        self.env = env
        self.device = "HAL"
        self.log_path = os.path.join(logdir, "stderr.log")
        self.log = ProtocolLog(self.log_path)
        # The log goes to a file: a pipe nobody reads would fill and stop the program.
        with open(self.log_path, "w") as err:
            self.process = subprocess.Popen([binary], cwd=workdir, env=env, stdout=subprocess.DEVNULL, stderr=err)

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            fail("xdotool %s: %s" % (" ".join(args), result.stderr.strip()))

    def running(self):
        if self.process.poll() is not None:
            fail("serrivue ended early with status %d: %s" % (self.process.returncode, self.own_lines()))
        return True

    def wait_for_focus(self, title, what):
        wait_until(lambda: self.running() and self.log.focused_title() == title, 60, what)

    def keys(self, *keys):
        # weston's window covers the screen; the pointer in it gives it the X keyboard.
        self.xdotool("mousemove", str(SCREEN[0] // 2), str(SCREEN[1] // 2))
        for key in keys:
            self.xdotool("key", "--delay", "50", key)

    def press(self, window, *keys):
        """Keys at the main window, once it has the keyboard."""
        self.wait_for_focus(TITLE, "the main window to have the keyboard")
        self.keys(*keys)

    def wait_for_box(self):
        self.wait_for_focus(CAPTION, "the usage box to have the keyboard")

    def answer_usage_box(self):
        self.wait_for_box()
        self.keys("Return")
        wait_until(lambda: self.running() and CAPTION not in self.log.open_titles(), 60, "the usage box to close")
        self.wait_for_focus(TITLE, "the main window")
        return TITLE

    def switch_device(self, window):
        self.press(window, "d")
        self.device = "REF" if self.device == "HAL" else "HAL"

    def wait(self, timeout=60):
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            fail("serrivue did not end within %d s" % timeout)
        return self.process.returncode, self.own_lines()

    def own_lines(self):
        """What the program itself said on standard error: every line but the protocol log's."""
        with open(self.log_path, errors="replace") as log:
            return [line.rstrip("\n") for line in log if not re.match(r"^\[\s*\d+\.\d+\]", line)]

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def screen():
    from PIL import ImageGrab
    return ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")


def fullscreen_frame(program):
    """The status line's pixels of the frame shown fullscreen, once the screen
    shows a frame there: black around it, the two halves below the tube."""
    left, top = FULLSCREEN_AT
    # Outside the picture on either side, and the two halves below the tube.
    probes = {(left - 20, top + 300): (0, 0, 0), (left + 800 + 20, top + 300): (0, 0, 0),
              (left + 20, top + 580): (0, 0, 0), (left + 780, top + 580): (255, 255, 255)}
    seen = {}

    def shown():
        program.running()
        image = screen()
        seen.update({at: image.getpixel(at) for at in probes})
        if any(seen[at] != wanted for at, wanted in probes.items()):
            return None
        x0, y0, x1, y1 = STATUS_AREA
        return image.crop((left + x0, top + y0, left + x1, top + y1)).tobytes()

    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        found = shown()
        if found:
            return found
        time.sleep(0.2)
    fail("no frame centred 1:1 on the black fullscreen: the screen has %r" % seen)


def changed_frame(program, before, what):
    """The fullscreen frame once its status line differs from `before` and two
    grabs a second apart agree: the other device's frames are gone by then."""
    def settled():
        first = fullscreen_frame(program)
        time.sleep(1.0)
        second = fullscreen_frame(program)
        return first if first == second and first != before else None

    return wait_until(settled, 60, what)


def ended_with(program, status_wanted, said, within=ENDS_WITHIN):
    """The program ends within ENDS_WITHIN seconds with this status, having
    said one line of its own that contains `said`, warnings aside. Without
    `said` it said nothing at all: weston's output has a refresh rate, so
    both devices wait for the retrace there and no warning says otherwise."""
    status, lines = program.wait(within)
    own = [line for line in lines if line.strip() and not line.startswith("serrivue warning:")]
    if status != status_wanted:
        fail("ended with status %d, not %d: %r" % (status, status_wanted, own))
    if said is None:
        if any(line.strip() for line in lines):
            fail("said %r" % lines)
    elif len(own) != 1 or not own[0].startswith("serrivue: ") or said not in own[0]:
        fail("expected one line about %r, got %r" % (said, own))


def check_screenshot(program, window, workdir):
    path = drawn_screenshot(program, window, workdir)
    width, height, pixel = read_bmp(path)
    if (width, height) != BACK_BUFFER:
        fail("screenshot is %d x %d" % (width, height))
    if pixel(20, 580) != (0, 0, 0) or pixel(780, 580) != (255, 255, 255):
        fail("screenshot halves are %r and %r" % (pixel(20, 580), pixel(780, 580)))
    os.remove(path)


def usage_box_and_escape(program, workdir):
    window = program.answer_usage_box()
    program.press(window, "Escape")
    ended_with(program, 0, None)


def screenshot_halves(program, workdir):
    """S writes the back buffer; with A on it writes a sequence of whole pictures."""
    window = program.answer_usage_box()
    check_screenshot(program, window, workdir)
    program.press(window, "a", "s")
    pictures = wait_until(lambda: program.running() and len(glob.glob(os.path.join(workdir, "pic_*.bmp"))) == 25 and
                          sorted(glob.glob(os.path.join(workdir, "pic_*.bmp"))), 120, "a sequence of 25 pictures")
    program.press(window, "Escape")
    ended_with(program, 0, None)
    for path in pictures:
        width, height, _ = read_bmp(path)
        if (width, height) != BACK_BUFFER or os.path.getsize(path) < BACK_BUFFER[0] * BACK_BUFFER[1] * 3:
            fail("%s is not a whole picture (%d x %d, %d bytes)" % (path, width, height, os.path.getsize(path)))


def fullscreen_and_back(program, workdir):
    window = program.answer_usage_box()
    program.press(window, "v")
    wait_until(lambda: program.running() and program.log.count(".set_fullscreen(") == 1, 60, "the fullscreen request")
    fullscreen_frame(program)
    program.press(window, "v")
    wait_until(lambda: program.running() and program.log.count(".unset_fullscreen(") == 1, 60,
               "the windowed request")
    check_screenshot(program, window, workdir)
    program.press(window, "Escape")
    ended_with(program, 0, None)


def devices_and_back(program, workdir):
    """D to the reference device and back, fullscreen, where the compositor
    shows the frame at a known place: each device's own frame reaches the
    screen (its status line names it), and each writes its screenshot."""
    window = program.answer_usage_box()
    program.press(window, "v")
    wait_until(lambda: program.running() and program.log.count(".set_fullscreen(") == 1, 60, "the fullscreen request")
    adapter = changed_frame(program, None, "the adapter device's fullscreen frame")
    program.switch_device(window)
    reference = changed_frame(program, adapter, "the reference device's frame on the screen")
    check_screenshot(program, window, workdir)
    program.switch_device(window)
    changed_frame(program, reference, "the adapter device's frame on the screen again")
    check_screenshot(program, window, workdir)
    program.press(window, "Escape")
    ended_with(program, 0, None)


def compositor_lost_during_usage_box(program, workdir):
    program.wait_for_box()
    os.kill(int(os.environ["WESTON_PID"]), signal.SIGKILL)
    ended_with(program, 1, "Wayland display")


def compositor_lost_while_running(program, workdir):
    window = program.answer_usage_box()
    program.press(window, "z")
    os.kill(int(os.environ["WESTON_PID"]), signal.SIGKILL)
    ended_with(program, 1, "Wayland display")


def no_window_surface(program, workdir):
    """SDL's Wayland driver offers no window surface when framebuffer
    acceleration is off (the environment overrides the program's choice)."""
    ended_with(program, 1, "surface")


def frozen_compositor(program, workdir):
    """A compositor that takes the connection but never answers (stopped
    before the program starts, see FREEZE_FIRST)."""
    ended_with(program, 1, "does not answer", within=ENDS_WITHIN + STALL_LIMIT)


def signal_during_usage_box(signal_number):
    def scenario(program, workdir):
        program.wait_for_box()
        program.process.send_signal(signal_number)
        ended_with(program, 0, None)
        if os.listdir(workdir):
            fail("left behind: %r" % os.listdir(workdir))
    return scenario


SCENARIOS = {
    "usage_box_and_escape": (usage_box_and_escape, {}),
    "screenshot_halves": (screenshot_halves, {}),
    "fullscreen_and_back": (fullscreen_and_back, {}),
    "devices_and_back": (devices_and_back, {}),
    "compositor_lost_during_usage_box_exits_one": (compositor_lost_during_usage_box, {}),
    "compositor_lost_while_running_exits_one": (compositor_lost_while_running, {}),
    "no_window_surface_exits_one": (no_window_surface, {"SDL_FRAMEBUFFER_ACCELERATION": "0"}),
    "sigterm_during_usage_box_exits_zero": (signal_during_usage_box(signal.SIGTERM), {}),
    "sigint_during_usage_box_exits_zero": (signal_during_usage_box(signal.SIGINT), {}),
    "frozen_compositor_exits_one": (frozen_compositor, {}),
}
# Scenarios that stop the compositor before the program starts.
FREEZE_FIRST = {"frozen_compositor_exits_one"}


def main():
    binary, scenario = os.path.abspath(sys.argv[1]), sys.argv[2]
    try:
        from PIL import ImageGrab  # noqa: F401
    except ImportError:
        print("PIL missing: skipped")
        return SKIP
    if shutil.which("xdotool") is None:
        fail("xdotool is not installed")
    run, extra_env = SCENARIOS[scenario]
    workdir = tempfile.mkdtemp(prefix="serrivue-wayland-")
    logdir = tempfile.mkdtemp(prefix="serrivue-wayland-log-")
    compositor = int(os.environ.get("WESTON_PID", "0"))
    if scenario in FREEZE_FIRST:
        os.kill(compositor, signal.SIGSTOP)
    try:
        program = WaylandProgram(binary, workdir, logdir, extra_env)
        try:
            run(program, workdir)
        finally:
            program.kill()
        return 0
    finally:
        if scenario in FREEZE_FIRST:
            os.kill(compositor, signal.SIGCONT)
        shutil.rmtree(workdir, ignore_errors=True)
        shutil.rmtree(logdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
