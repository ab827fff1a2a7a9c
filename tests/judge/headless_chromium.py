"""Headless Chromium for the judge's page tests: finding it and starting it
the one way that works here."""

import contextlib
import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import threading

SKIP = 77


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def chromium_or_skip():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    print("no Chromium installed: skipped")
    sys.exit(SKIP)


def run_browser(browser, profile, *arguments):
    """Headless Chromium on a fresh profile of its own: no sandbox (the tests
    may run as root, where the sandbox refuses to start), no GPU, shared
    memory in /tmp (a chroot or container may have no /dev/shm), and nothing
    that reaches out to the network or keeps state between runs."""
    return subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                           "--disable-quic",
                           "--no-first-run", "--disable-background-networking", "--disable-component-update",
                           "--disable-sync", "--user-data-dir=" + profile, "--hide-scrollbars", *arguments],
                          capture_output=True, text=True, timeout=180)


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


@contextlib.contextmanager
def served_folder(folder):
    """The folder over HTTP on the loopback address, on a port of its own.
    Served rather than opened as files, so that a probe may fetch the page's
    pictures and decode them (a file:// page may not fetch)."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(_QuietHandler, directory=folder))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d/" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


def probe_page(browser, profile, page, script, title, *arguments):
    """Loads a copy of `page` (beside it, so its pictures are found) that runs
    `script` once loaded; the script writes its findings into the page's
    title, which must match the regular expression `title`. Returns the
    title's numbers. The pages have no script of their own and the probe logs
    nothing: any console line is a fault."""
    text = open(page, encoding="utf-8").read()
    probe = text.replace("</body>", "<script>addEventListener('load', function () {" + script + "});</script></body>")
    folder = os.path.dirname(page)
    checked = os.path.join(folder, "checked.html")
    open(checked, "w", encoding="utf-8").write(probe)
    with served_folder(folder) as address:
        result = run_browser(browser, profile, "--enable-logging=stderr", "--v=0", "--virtual-time-budget=10000",
                             *arguments, "--dump-dom", address + "checked.html")
    found = re.search("<title>" + title + "</title>", result.stdout)
    if not found:
        fail("the page did not finish loading: %s" % result.stderr.strip()[-500:])
    messages = [line for line in result.stderr.splitlines() if ":CONSOLE" in line]
    if messages:
        fail("the page logged: %s" % "\n".join(messages))
    return [int(group) for group in found.groups()]


# For each picture: its shown size in device pixels against its natural size
# (equal or a whole multiple, else the browser resampled it), and whether it
# is a link to its own file that the browser can fetch. Then the page's width
# against the window's and the body's background colour.
_LAYOUT_PROBE = (
    "var ratio = window.devicePixelRatio, all = document.images, resampled = 0, unlinked = 0, checks = [];"
    "function whole(shown, natural) { var f = shown * ratio / natural;"
    "  return f >= 1 - 1e-3 && Math.abs(f - Math.round(f)) < 1e-3; }"
    "for (var i = 0; i < all.length; i++) {"
    "  var image = all[i], box = image.getBoundingClientRect();"
    "  if (!whole(box.width, image.naturalWidth) || !whole(box.height, image.naturalHeight)) {"
    "    resampled++; if (resampled == 1) document.body.setAttribute('data-first', image.src + ' ' + box.width); }"
    "  var link = image.closest('a');"
    "  if (!link || link.href != image.src) unlinked++;"
    "  else checks.push(fetch(link.href).then(function (r) { if (!r.ok) unlinked++; }));"
    "}"
    "Promise.all(checks).then(function () {"
    "  var wide = document.documentElement.scrollWidth - window.innerWidth;"
    "  var background = getComputedStyle(document.body).backgroundColor.replace(/[^0-9,]/g, '').replace(/,/g, ' ');"
    "  document.title = 'pictures ' + all.length + ' resampled ' + resampled + ' unlinked ' + unlinked +"
    "    ' wider ' + Math.max(0, wide) + ' background ' + background; });")


def check_layout(browser, folder, page):
    """The page at 1280 pixels wide in the light and the dark scheme, and at a
    devicePixelRatio of 1.5: no picture resampled by a fractional factor,
    every picture opening whole through its link, nothing scrolling sideways,
    and the dark scheme's background where the browser asks for it."""
    backgrounds = {}
    for name, arguments in (("light", ["--blink-settings=preferredColorScheme=1"]),
                            ("dark", ["--blink-settings=preferredColorScheme=0"]),
                            ("ratio 1.5", ["--force-device-scale-factor=1.5"])):
        pictures, resampled, unlinked, wider, red, green, blue = probe_page(
            browser, os.path.join(folder, "profile-layout-" + name.replace(" ", "-")), page, _LAYOUT_PROBE,
            r"pictures (\d+) resampled (\d+) unlinked (\d+) wider (\d+) background (\d+) (\d+) (\d+)",
            "--window-size=1280,900", *arguments)
        if resampled:
            fail("%s: %d of %d pictures shown at a fractional scale" % (name, resampled, pictures))
        if unlinked:
            fail("%s: %d of %d pictures do not open whole from a link to their file" % (name, unlinked, pictures))
        if wider:
            fail("%s: the page scrolls sideways by %d pixels at 1280" % (name, wider))
        backgrounds[name] = (red, green, blue)
    if sum(backgrounds["dark"]) >= sum(backgrounds["light"]) or sum(backgrounds["dark"]) > 3 * 64:
        fail("no dark scheme: the background is %s in the dark, %s in the light" %
             (backgrounds["dark"], backgrounds["light"]))
    print("layout: %d pictures as they are, no sideways scroll, dark background %s" %
          (pictures, backgrounds["dark"]))
