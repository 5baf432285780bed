"""Writes a float PFM of WIDTH x HEIGHT scene-like light in ACEScg on standard output: exposure that
drifts over the frame through ten stops with a gentle vertical swell, colour that varies slowly and
mildly across it, and along the bottom eighth patches of saturated colour of every hue at four
levels, inside the gamut. Grain is left to the caller (bench/preview-inner.sh multiplies each frame
by noise of its own).

Usage: scene_plate.py WIDTH HEIGHT
"""

import array
import math
import sys


def main(argv):
    width, height = int(argv[0]), int(argv[1])
    band = height // 8
    pixels = array.array("f")
    # PFM rows run from the bottom up.
    for y in reversed(range(height)):
        v = y / height
        if y >= height - band:
            level = 2.0 ** (-3 + (4 * (y - height + band)) // band)
            for x in range(width):
                hue = 6 * x / width
                for c in range(3):
                    k = (5 - 2 * c + hue) % 6
                    full = 1 - min(max(min(k, 4 - k), 0.0), 1.0)
                    pixels.append(level * (0.08 + 0.92 * full))
            continue
        swell = math.sin(3 * math.pi * v)
        for x in range(width):
            u = x / width
            light = 2.0 ** (-6 + 10 * u + swell)
            pixels.extend((light * (1 + 0.25 * math.sin(2 * math.pi * (u + v))), light,
                           light * (1 + 0.25 * math.cos(2 * math.pi * (u - v)))))
    if sys.byteorder != "little":
        pixels.byteswap()
    sys.stdout.buffer.write(f"PF\n{width} {height}\n-1.0\n".encode())
    sys.stdout.buffer.write(pixels.tobytes())


if __name__ == "__main__":
    main(sys.argv[1:])
