"""Counts black outputs for bright sources on a grid of 102^3 ACEScg colours, each channel evenly
spaced in stops from 1 to 400, through the ACES 2.0 SDR views: through the colour library's own
CPU processor, and through convert (exact and preview) at an old and a new build.

Usage: singular_scan.py OLD-BINARY NEW-BINARY WORKDIR
A black output is exactly (0, 0, 0) for exact output, and below a 10-bit code in every channel
for the preview; only sources whose largest channel is above 16 count.
"""

import os
import subprocess
import sys

import numpy as np
import OpenImageIO as oiio
import PyOpenColorIO as OCIO

STEPS = 102
SIDE = 1031  # 1031^2 pixels hold the 102^3 grid
CONFIG = "ocio://studio-config-latest"
VIEWS = [("Rec.1886 Rec.709 - Display", "ACES 2.0 - SDR 100 nits (Rec.709)"),
         ("sRGB - Display", "ACES 2.0 - SDR 100 nits (Rec.709)")]


def grid():
    levels = np.exp2(np.linspace(0.0, np.log2(400.0), STEPS)).astype(np.float32)
    r, g, b = np.meshgrid(levels, levels, levels, indexing="ij")
    points = np.stack([r.ravel(), g.ravel(), b.ravel()], axis=1)
    pixels = np.ones((SIDE * SIDE, 3), dtype=np.float32)
    pixels[: len(points)] = points
    return pixels, len(points)


def write_exr(path, pixels):
    spec = oiio.ImageSpec(SIDE, SIDE, 3, oiio.FLOAT)
    out = oiio.ImageOutput.create(path)
    out.open(path, spec)
    out.write_image(pixels.reshape(SIDE, SIDE, 3))
    out.close()


def converted(binary, source, display, view, precision, out):
    subprocess.run([binary, "convert", "--input", source, "--src", "ACEScg", "--display", display,
                    "--view", view, "--precision", precision, "--out-float", out], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    name = sorted(os.listdir(out))[0]
    image = oiio.ImageInput.open(os.path.join(out, name))
    pixels = image.read_image("float").reshape(-1, 3)
    image.close()
    return pixels


def black(outputs, sources, count, threshold):
    bright = sources[:count].max(axis=1) > 16
    return int(np.sum(bright & np.all(outputs[:count] <= threshold, axis=1)))


def main(argv):
    old, new, work = argv
    pixels, count = grid()
    source = os.path.join(work, "grid.exr")
    write_exr(source, pixels)
    bright = int(np.sum(pixels[:count].max(axis=1) > 16))
    config = OCIO.Config.CreateFromFile(CONFIG)
    print(f"{count} grid points, {bright} with a largest channel above 16; "
          f"OpenColorIO {OCIO.__version__}")
    print()
    print("| view | library's CPU processor | old exact | new exact | old preview | new preview |")
    print("|---|---|---|---|---|---|")
    for display, view in VIEWS:
        cpu = config.getProcessor(OCIO.DisplayViewTransform(
            src="ACEScg", display=display, view=view)).getDefaultCPUProcessor()
        library = pixels[:count].copy()
        cpu.applyRGB(library)
        row = [black(library, pixels, count, 0.0)]
        for precision, threshold in (("exact", 0.0), ("preview", 1 / 1023)):
            for binary in (old, new):
                out = os.path.join(work, f"{precision}-{len(row)}")
                row.append(black(converted(binary, source, display, view, precision, out),
                                 pixels, count, threshold))
        print(f"| {display} | " + " | ".join(str(n) for n in row) + " |")
    print()


if __name__ == "__main__":
    main(sys.argv[1:])
