"""Drives the real serrivue binary the way a user does: an Xvfb server of its
own, the usage box answered with Return, keys pressed with xdotool. Shared by
the end-to-end test scripts."""

import os
import subprocess
import sys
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
        # The server says it is ready before every client can always connect on a
        # busy machine; wait until one can, so that the program's start-up is
        # judged and not the server's.
        env = dict(os.environ, DISPLAY=self.name)

        def takes_clients():
            try:
                return subprocess.run(["xdotool", "getdisplaygeometry"], env=env, capture_output=True,
                                      timeout=10).returncode == 0
            except subprocess.TimeoutExpired:
                return False

        try:
            wait_until(takes_clients, 20, "the X server to take clients")
        except BaseException:
            self.close()
            raise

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

    def geometry(self, window):
        """X, Y, WIDTH and HEIGHT of a window, as integers."""
        values = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", window))
        return {key: int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT")}

    def point_at(self, window):
        shape = self.geometry(window)
        x = shape["X"] + shape["WIDTH"] // 2
        y = shape["Y"] + shape["HEIGHT"] // 2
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
