"""serrivue-judge shot gives the pixels the viewer's window shows: the real
program runs on an X server of its own (Xvfb, started by
tests/x11/with_xvfb.sh), keys choose the settings, the window is captured with
xwd, and the judge draws the same settings without any display."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import serrivue_driver as driver  # noqa: E402

# Each case: keys pressed in the viewer, and the judge's options for the same settings.
CASES = {
    "ref_fan_4_samples": (["d", "z", "4"], ["--device", "ref", "--object", "fan", "--samples", "4"]),
    "ref_tube_anisotropic_fog": (["d", "e", "f", "c"],
                                 ["--device", "ref", "--filter", "anisotropic", "--fog", "--coloured-mips"]),
    "ref_tube_stage_1_no_mip": (["d", "t", "m", "w", "2"],
                                ["--device", "ref", "--stage", "1", "--mip", "off", "--filter", "linear",
                                 "--samples", "2"]),
    "hal_fan_no_fsaa": (["z"], ["--device", "hal", "--object", "fan"]),
    "hal_tube_linear_4_samples": (["w", "4"], ["--device", "hal", "--filter", "linear", "--samples", "4"]),
}


def read_xwd(path):
    """Width, height and 0xRRGGBB rows of a 24/32-bit ZPixmap XWD file."""
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, pixmap_format, depth = fields[0], fields[2], fields[3]
    width, height, byte_order, bits_per_pixel, bytes_per_line = fields[4], fields[5], fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask, ncolors = fields[14], fields[15], fields[16], fields[19]
    if pixmap_format != 2 or bits_per_pixel != 32 or depth < 24:
        driver.fail("unexpected XWD layout: format %d depth %d bpp %d" % (pixmap_format, depth, bits_per_pixel))
    start = header_size + ncolors * 12
    order = "<" if byte_order == 0 else ">"
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        words = struct.unpack(order + "%dI" % width, line)
        rows.append([((w & red_mask) >> shift(red_mask)) << 16 | ((w & green_mask) >> shift(green_mask)) << 8 |
                     ((w & blue_mask) >> shift(blue_mask)) for w in words])
    return width, height, rows


def shift(mask):
    return (mask & -mask).bit_length() - 1


def read_bmp(path):
    data = open(path, "rb").read()
    offset, width, height, bits = struct.unpack_from("<I", data, 10)[0], *struct.unpack_from("<iiHH", data, 18)[:2], \
        struct.unpack_from("<H", data, 28)[0]
    if bits != 24:
        driver.fail("judge wrote a %d-bit BMP" % bits)
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        source = height - 1 - y if height > 0 else y
        line = data[offset + source * stride:offset + source * stride + width * 3]
        rows.append([line[x * 3 + 2] << 16 | line[x * 3 + 1] << 8 | line[x * 3] for x in range(width)])
    return width, abs(height), rows


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in CASES:
        driver.fail("usage: window_capture.py SERRIVUE JUDGE CASE")
    viewer, judge, case = sys.argv[1:]
    if shutil.which("xwd") is None:
        driver.fail("xwd is not installed (package x11-apps)")
    keys, options = CASES[case]
    with tempfile.TemporaryDirectory() as workdir:
        program = driver.Program(viewer, driver.Display(), workdir)
        try:
            window = program.answer_usage_box()
            for key in keys:
                program.press(window, key)
            # Let idle passes present frames of the last settings.
            driver.wait_until(lambda: program.running(), 5, "the program")
            subprocess.run(["sleep", "2"])
            capture = os.path.join(workdir, "window.xwd")
            subprocess.run(["xwd", "-silent", "-id", window, "-out", capture], env=program.env, check=True,
                           timeout=60)
            program.press(window, "Escape")
            status, err = program.wait()
            if status != 0:
                driver.fail("the viewer ended with %d: %s" % (status, err))
        finally:
            program.kill()

        shot = os.path.join(workdir, "shot.bmp")
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        result = subprocess.run([judge, "shot", *options, "-o", shot], env=env, capture_output=True, text=True,
                                timeout=300)
        if result.returncode != 0:
            driver.fail("serrivue-judge shot ended with %d: %s" % (result.returncode, result.stderr.strip()))

        window_size, shot_size = read_xwd(capture), read_bmp(shot)
        if window_size[:2] != shot_size[:2]:
            driver.fail("window %dx%d, shot %dx%d" % (*window_size[:2], *shot_size[:2]))
        differing = [(x, y) for y, (a, b) in enumerate(zip(window_size[2], shot_size[2]))
                     for x, (p, q) in enumerate(zip(a, b)) if p != q]
        if differing:
            x, y = differing[0]
            driver.fail("%d pixels differ, first at (%d, %d): window %06x, shot %06x" %
                        (len(differing), x, y, window_size[2][y][x], shot_size[2][y][x]))
    print("window and shot agree on every pixel")


if __name__ == "__main__":
    main()
