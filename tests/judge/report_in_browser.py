"""The report page in a real browser: headless Chromium loads it, takes a
screenshot, and every picture on the page must have loaded. Skipped where no
Chromium is installed."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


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


def main():
    judge = sys.argv[1]
    browser = chromium()
    if browser is None:
        print("no Chromium installed: skipped")
        sys.exit(SKIP)
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "report")
        result = subprocess.run([judge, "report", "-o", report, "--samples", "1,2,4"], capture_output=True,
                                text=True, timeout=600)
        if result.returncode != 0:
            fail("report ended with %d: %s" % (result.returncode, result.stderr.strip()))
        page = os.path.join(report, "index.html")

        screenshot = os.path.join(folder, "page.png")
        result = run_browser(browser, os.path.join(folder, "profile-screenshot"), "--window-size=1280,2400",
                             "--screenshot=" + screenshot, "file://" + page)
        if not os.path.exists(screenshot) or os.path.getsize(screenshot) < 10000:
            fail("no screenshot of the page: %s" % result.stderr.strip()[-500:])

        # A copy of the page that, once loaded, writes into its title how many
        # pictures are on it and how many of them have no pixels.
        text = open(page, encoding="utf-8").read()
        probe = text.replace("</body>", "<script>addEventListener('load', function () {"
                             "var all = document.images, broken = 0;"
                             "for (var i = 0; i < all.length; i++) if (!all[i].complete || all[i].naturalWidth == 0) broken++;"
                             "document.title = 'images ' + all.length + ' broken ' + broken;});</script></body>")
        checked = os.path.join(report, "checked.html")
        open(checked, "w", encoding="utf-8").write(probe)
        result = run_browser(browser, os.path.join(folder, "profile-loading"), "--virtual-time-budget=10000",
                             "--dump-dom", "file://" + checked)
        found = re.search(r"<title>images (\d+) broken (\d+)</title>", result.stdout)
        if not found:
            fail("the page did not finish loading: %s" % result.stderr.strip()[-500:])
        images, broken = int(found.group(1)), int(found.group(2))
        if images < 12:
            fail("only %d pictures on the page" % images)
        if broken:
            fail("%d of %d pictures did not load" % (broken, images))
        print("%d pictures loaded" % images)


if __name__ == "__main__":
    main()
