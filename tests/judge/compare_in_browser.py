"""The compare page in a real browser: headless Chromium loads it, every
plot on it is drawn and the console stays silent. Skipped where no Chromium is
installed."""

import os
import re
import subprocess
import sys
import tempfile

from headless_chromium import chromium_or_skip, fail, run_browser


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

        # A copy of the page that, once loaded, writes into its title how many
        # plots it drew (an SVG with a size) and how many pictures failed.
        text = open(page, encoding="utf-8").read()
        probe = text.replace("</body>", "<script>addEventListener('load', function () {"
                             "var drawn = 0, svgs = document.querySelectorAll('body > svg, figure > svg, td > svg');"
                             "for (var i = 0; i < svgs.length; i++) if (svgs[i].getBoundingClientRect().width > 0) drawn++;"
                             "var broken = 0, all = document.images;"
                             "for (var j = 0; j < all.length; j++) if (!all[j].complete || all[j].naturalWidth == 0) broken++;"
                             "document.title = 'plots ' + svgs.length + ' drawn ' + drawn + ' broken ' + broken;"
                             "});</script></body>")
        checked = os.path.join(folder, "compared", "checked.html")
        open(checked, "w", encoding="utf-8").write(probe)
        result = run_browser(browser, os.path.join(folder, "profile"), "--enable-logging=stderr", "--v=0",
                             "--virtual-time-budget=10000", "--dump-dom", "file://" + checked)
        found = re.search(r"<title>plots (\d+) drawn (\d+) broken (\d+)</title>", result.stdout)
        if not found:
            fail("the page did not finish loading: %s" % result.stderr.strip()[-500:])
        plots, drawn, broken = (int(group) for group in found.groups())
        # The error plot, the pattern and the level-of-detail plot.
        if plots < 3 or drawn != plots:
            fail("%d of %d plots drawn" % (drawn, plots))
        if broken:
            fail("%d pictures did not load" % broken)
        # The page has no script of its own and the probe logs nothing: any console line is a fault.
        messages = [line for line in result.stderr.splitlines() if ":CONSOLE" in line]
        if messages:
            fail("the page logged: %s" % "\n".join(messages))
        print("%d plots drawn" % drawn)


if __name__ == "__main__":
    main()
