"""The report page in a real browser: headless Chromium loads it, takes a
screenshot, every picture on the page must have loaded and the console stays
silent. Skipped where no Chromium is installed."""

import os
import subprocess
import sys
import tempfile

from headless_chromium import chromium_or_skip, fail, probe_page, run_browser


def main():
    judge = sys.argv[1]
    browser = chromium_or_skip()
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

        # How many pictures the page has, and how many of them have no pixels.
        images, broken = probe_page(browser, os.path.join(folder, "profile-loading"), page,
                                    "var all = document.images, broken = 0;"
                                    "for (var i = 0; i < all.length; i++)"
                                    " if (!all[i].complete || all[i].naturalWidth == 0) broken++;"
                                    "document.title = 'images ' + all.length + ' broken ' + broken;",
                                    r"images (\d+) broken (\d+)")
        if images < 12:
            fail("only %d pictures on the page" % images)
        if broken:
            fail("%d of %d pictures did not load" % (broken, images))
        print("%d pictures loaded" % images)


if __name__ == "__main__":
    main()
