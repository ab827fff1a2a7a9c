"""Drives the real serrivue binary the way a user does: on an X server of its
own, the usage box answered with Return, keys pressed with xdotool. Shared by
the end-to-end test scripts."""

import os
import re
import shutil
import subprocess
import sys
import time

SKIP = 77


def project_identity():
    """The version and the home page, from the one place the build takes them."""
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "CMakeLists.txt")
    with open(top, encoding="utf-8") as f:
        found = re.search(r'project\(Serrivue VERSION (\S+) HOMEPAGE_URL "([^"]+)"', f.read())
    if not found:
        raise SystemExit("FAIL: no project(Serrivue VERSION ... HOMEPAGE_URL ...) in " + top)
    return found.group(1), found.group(2)


VERSION, HOME_PAGE = project_identity()
TITLE = HOME_PAGE + " - Serrivue"
CAPTION = TITLE + " V" + VERSION  # of the usage box


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def reference_device_only():
    """SERRIVUE_E2E_DEVICE=ref keeps the program on the reference device: key D
    is pressed once, as soon as the main window is there, and never again. The
    program always starts on the adapter device (OpenGL)."""
    value = os.environ.get("SERRIVUE_E2E_DEVICE", "")
    if value not in ("", "ref"):
        fail("SERRIVUE_E2E_DEVICE is %r; only 'ref' or nothing is known" % value)
    return value == "ref"


REF_ONLY = reference_device_only()


def wait_until(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = predicate()
        if result:
            return result
        time.sleep(0.2)
    fail("timed out waiting for " + what)


class Display:
    """The X server the test runs on: started for it by tests/x11/with_xvfb.sh,
    which names it in DISPLAY. Without one the test fails."""

    def __init__(self):
        self.name = os.environ.get("DISPLAY", "")
        if not self.name:
            fail("no X server: run this under tests/x11/with_xvfb.sh")
        if shutil.which("xdotool") is None:
            fail("xdotool is not installed")
        result = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            fail("the X server %s takes no clients: %s" % (self.name, result.stderr.strip()))
        self.size = tuple(int(n) for n in result.stdout.split())


class Program:
    def __init__(self, binary, display, workdir):
        env = dict(os.environ)
        env["DISPLAY"] = display.name
        env.pop("SDL_VIDEODRIVER", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.env = env
        self.screen = display.size
        self.device = "HAL"
        self.process = subprocess.Popen([binary], cwd=workdir, env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=60)
        if check and result.returncode != 0:
            fail("xdotool %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout.split()

    def find_window(self, name, visible=True):
        # xdotool matches a regular expression; the names have dots.
        pattern = "^%s$" % name.replace(".", "\\.")
        args = ["search"] + (["--onlyvisible"] if visible else []) + ["--name", pattern]
        found = self.xdotool(*args, check=False)
        return found[0] if found else None

    def press(self, window, *keys):
        # Without a window manager the keyboard follows the pointer.
        self.point_at(window)
        for key in keys:
            self.xdotool("key", "--delay", "50", key)

    def press_beside_box(self, window, *keys):
        """Keys at the main window while a box stands over its middle: the
        pointer at the window's lower left corner, the focus on the window."""
        shape = self.geometry(window)
        self.xdotool("mousemove", str(shape["X"] + 20), str(shape["Y"] + shape["HEIGHT"] - 20), check=False)
        self.xdotool("windowfocus", "--sync", window)
        for key in keys:
            self.xdotool("key", "--delay", "50", key)

    def geometry(self, window):
        """X, Y, WIDTH and HEIGHT of a window, as integers."""
        values = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", window))
        return {key: int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT")}

    def point_at(self, window):
        shape = self.geometry(window)
        x = shape["X"] + shape["WIDTH"] // 2
        y = shape["Y"] + shape["HEIGHT"] // 2
        self.xdotool("mousemove", str(x), str(y), check=False)

    def wait_for_box(self):
        """The usage box, found by its title, once it is shown; it must lie on the screen."""
        box = wait_until(lambda: self.running() and self.find_window(CAPTION), 60, "the usage box")
        shape = self.geometry(box)
        if (shape["X"] < 0 or shape["Y"] < 0 or shape["X"] + shape["WIDTH"] > self.screen[0] or
                shape["Y"] + shape["HEIGHT"] > self.screen[1]):
            fail("the usage box lies partly off the screen: %r" % (shape,))
        return box

    def close_box(self, box, how="Return"):
        """Closes a box with a key or, for "click", with a click on its OK button."""
        if how == "click":
            # The button sits in the middle of the box's bottom, 11 pixels
            # above its edge and 23 high.
            shape = self.geometry(box)
            self.xdotool("mousemove", str(shape["X"] + shape["WIDTH"] // 2),
                         str(shape["Y"] + shape["HEIGHT"] - 11 - 23 // 2), check=False)
            self.xdotool("click", "1")
        else:
            self.point_at(box)
            self.xdotool("windowfocus", "--sync", box)
            self.xdotool("key", how)
        wait_until(lambda: self.running() and self.find_window(CAPTION) is None, 60, "the usage box to close")

    def answer_usage_box(self):
        self.close_box(self.wait_for_box())
        window = wait_until(lambda: self.running() and self.find_window(TITLE), 120, "the main window")
        if REF_ONLY:
            self.switch_device(window)
        return window

    def switch_device(self, window):
        """Key D: from one device to the other."""
        if REF_ONLY and self.device == "REF":
            fail("the scenario switches away from the reference device, which SERRIVUE_E2E_DEVICE=ref forbids")
        self.press(window, "d")
        self.device = "REF" if self.device == "HAL" else "HAL"

    def use_reference_device(self, window):
        if self.device != "REF":
            self.switch_device(window)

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
