"""The compare page in a real browser: headless Chromium loads it, every
plot on it is drawn and the console stays silent. Skipped where no Chromium is
installed."""

import os
import subprocess
import sys
import tempfile

from headless_chromium import check_layout, chromium_or_skip, fail, probe_page


def judge(program, folder, *arguments):
    result = subprocess.run([program, *arguments], capture_output=True, text=True, timeout=600, cwd=folder)
    if result.returncode != 0:
        fail("%s ended with %d: %s" % (" ".join(arguments), result.returncode, result.stderr.strip()))


def main():
    program = sys.argv[1]
    browser = chromium_or_skip()
    with tempfile.TemporaryDirectory() as folder:
        judge(program, folder, "edges", "--device", "ref", "--samples", "1,4", "--json", "edges.json")
        judge(program, folder, "lod", "--device", "ref", "--filter", "anisotropic", "--json", "lod.json")
        judge(program, folder, "pattern", "--device", "ref", "--samples", "4", "--json", "pattern.json")
        judge(program, folder, "compare", "edges.json", "lod.json", "pattern.json", "edges.json", "-o", "compared")
        page = os.path.join(folder, "compared", "index.html")

        # How many plots it drew (an SVG with a size) and how many pictures failed.
        plots, drawn, broken = probe_page(
            browser, os.path.join(folder, "profile"), page,
            "var drawn = 0, svgs = document.querySelectorAll('body > svg, figure > svg, td > svg');"
            "for (var i = 0; i < svgs.length; i++) if (svgs[i].getBoundingClientRect().width > 0) drawn++;"
            "var broken = 0, all = document.images;"
            "for (var j = 0; j < all.length; j++) if (!all[j].complete || all[j].naturalWidth == 0) broken++;"
            "document.title = 'plots ' + svgs.length + ' drawn ' + drawn + ' broken ' + broken;",
            r"plots (\d+) drawn (\d+) broken (\d+)")
        # The error plot, the pattern and the level-of-detail plot.
        if plots < 3 or drawn != plots:
            fail("%d of %d plots drawn" % (drawn, plots))
        if broken:
            fail("%d pictures did not load" % broken)
        print("%d plots drawn" % drawn)
        check_layout(browser, folder, page)


if __name__ == "__main__":
    main()
