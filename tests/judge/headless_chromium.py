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


def probe_page(browser, profile, page, script, title):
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
                             "--dump-dom", address + "checked.html")
    found = re.search("<title>" + title + "</title>", result.stdout)
    if not found:
        fail("the page did not finish loading: %s" % result.stderr.strip()[-500:])
    messages = [line for line in result.stderr.splitlines() if ":CONSOLE" in line]
    if messages:
        fail("the page logged: %s" % "\n".join(messages))
    return [int(group) for group in found.groups()]
