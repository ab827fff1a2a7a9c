"""Headless Chromium for the judge's page tests: finding it and starting it
the one way that works here."""

import shutil
import subprocess
import sys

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
