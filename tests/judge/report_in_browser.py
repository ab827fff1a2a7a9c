"""The report page in a real browser: headless Chromium loads it, takes a
screenshot, every picture on the page must have loaded, the motion section's
pictures must play as animations in Chromium's own decoder, and the console
stays silent. Skipped where no Chromium is installed."""

import os
import subprocess
import sys
import tempfile

from headless_chromium import check_layout, chromium_or_skip, fail, probe_page, run_browser


def main():
    judge = sys.argv[1]
    browser = chromium_or_skip()
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "report")
        result = subprocess.run([judge, "report", "-o", report, "--samples", "1,2,4", "--motion-frames", "4"],
                                capture_output=True,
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
        check_layout(browser, folder, page)

        # Each animated picture decoded by the browser: how many there are, how
        # many it takes for animations (4 frames, or fewer where the encoder
        # showed a repeated frame longer), and in how many the last frame
        # differs from the first.
        animations, playing, moving = probe_page(
            browser, os.path.join(folder, "profile-motion"), page,
            "var all = Array.prototype.filter.call(document.images, function (i) { return /[.]webp$/.test(i.src); });"
            "var playing = 0, moving = 0;"
            "function pixels(frame) {"
            "  var canvas = new OffscreenCanvas(frame.displayWidth, frame.displayHeight);"
            "  var context = canvas.getContext('2d'); context.drawImage(frame, 0, 0); frame.close();"
            "  return context.getImageData(0, 0, canvas.width, canvas.height).data; }"
            "Promise.all(all.map(function (image) {"
            "  return fetch(image.src).then(function (r) { return r.arrayBuffer(); }).then(function (bytes) {"
            "    var decoder = new ImageDecoder({data: bytes, type: 'image/webp'});"
            "    return decoder.tracks.ready.then(function () {"
            "      var track = decoder.tracks.selectedTrack;"
            "      if (track.animated && track.frameCount >= 2 && track.frameCount <= 4) playing++;"
            "      return Promise.all([decoder.decode({frameIndex: 0}),"
            "                          decoder.decode({frameIndex: track.frameCount - 1})]);"
            "    }).then(function (decoded) {"
            "      var first = pixels(decoded[0].image), last = pixels(decoded[1].image);"
            "      for (var k = 0; k < first.length; k++) if (first[k] != last[k]) { moving++; break; }"
            "      decoder.close();"
            "    });"
            "  });"
            "})).then(function () {"
            "  document.title = 'animations ' + all.length + ' playing ' + playing + ' moving ' + moving; });",
            r"animations (\d+) playing (\d+) moving (\d+)")
        # The fan's two regions at each count a device takes (HAL 1 and 4 on
        # llvmpipe, REF all three) and the tube's six filter settings on both.
        if animations < 2 * 2 + 2 * 3 + 2 * 6:
            fail("only %d animated pictures on the page" % animations)
        if playing != animations:
            fail("%d of %d pictures play as animations" % (playing, animations))
        # The tube turns in every crop; at one sample a fan crop may show no change in 4 frames.
        if moving < 2 * 6:
            fail("only %d of %d animated pictures change from their first frame to their last" % (moving, animations))
        print("%d animations play, %d of them moving" % (animations, moving))


if __name__ == "__main__":
    main()
