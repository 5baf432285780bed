#!/usr/bin/env python3
"""What a display's video signal must hold, read without huecast's code: the colour library's
Python bindings (PyOpenColorIO) for the pixels and for what the display's encoding does, Python's
own JSON reader for the config line.

A display's primaries and transfer are measured, not looked up: its colour space is run to CIE
XYZ, the chromaticities of its red, green, blue and white are matched against the published ones
of the standards, and its grey scale against the standards' curves, whether or not the
configuration declares what the space is (a colour interop id).

Usage:
  display_signal.py pixels CONFIG SOURCE DISPLAY VIEW IN OUT
      Applies DisplayViewTransform(SOURCE, DISPLAY, VIEW) of CONFIG (a file or an ocio:// URI)
      to the packed native float32 RGB pixels in IN and writes the result, the same way, to OUT.
  display_signal.py derive CONFIG DISPLAY
      Prints the video signal of DISPLAY's default view in CONFIG, measured as above, as
      "PRIMARIES TRANSFER MATRIX RANGE" (a part it cannot name as "-"), or "null".
  display_signal.py signal LINE DISPLAY
      Prints the "videoSignal" of DISPLAY in the `config --json` line in the file LINE the same
      way (a null part as "-"), or "null".

Exit status 0 on success, 2 when the work cannot be done (the reason on standard error).
"""

import array
import json
import math
import sys

import PyOpenColorIO as OCIO


# Published chromaticities (x, y) of red, green, blue and white, under the names ffmpeg gives the
# standards (color_primaries).
D65 = (0.3127, 0.3290)
PRIMARIES = {
    "bt709": ((0.640, 0.330), (0.300, 0.600), (0.150, 0.060), D65),  # ITU-R BT.709
    "bt2020": ((0.708, 0.292), (0.170, 0.797), (0.131, 0.046), D65),  # ITU-R BT.2020
    "smpte432": ((0.680, 0.320), (0.265, 0.690), (0.150, 0.060), D65),  # P3-D65, EG 432-1
    "smpte431": ((0.680, 0.320), (0.265, 0.690), (0.150, 0.060), (0.314, 0.351)),  # DCI-P3
}


def srgb(v):  # IEC 61966-2-1
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def pq(v):  # SMPTE ST 2084, 1 at 10000 cd/m2
    m1, m2 = 2610 / 16384, 2523 / 4096 * 128
    c1, c2, c3 = 3424 / 4096, 2413 / 4096 * 32, 2392 / 4096 * 32
    p = v ** (1 / m2)
    return (max(p - c1, 0.0) / (c2 - c3 * p)) ** (1 / m1)


def hlg(v):  # ITU-R BT.2100 HLG: the inverse OETF, then the 1000 cd/m2 display's OOTF (1.2)
    a = 0.17883277
    b, c = 1 - 4 * a, 0.5 - a * math.log(4 * a)
    scene = v * v / 3 if v <= 0.5 else (math.exp((v - c) / a) + b) / 12
    return scene**1.2


# Display EOTFs from code value to light, both 0 to 1, under ffmpeg's names (color_trc). Video
# tagged BT.709 is shown with BT.1886's gamma 2.4.
TRANSFERS = {
    "iec61966-2-1": srgb,
    "bt709": lambda v: v**2.4,
    "gamma22": lambda v: v**2.2,
    "smpte2084": pq,
    "arib-std-b67": hlg,
    "linear": lambda v: v,
}

# Code values the curves are compared at, and how far (in code values, about one 10-bit code)
# the measured curve may stray from a standard's.
CODES = [i / 20 for i in range(1, 21)]
CODE_TOLERANCE = 1e-3
XY_TOLERANCE = 1e-3


def code_of(curve, light):
    """The code value the increasing curve gives this light, by bisection."""
    low, high = 0.0, 1.0
    for _ in range(60):
        middle = (low + high) / 2
        if curve(middle) < light:
            low = middle
        else:
            high = middle
    return (low + high) / 2


def to_xyz(config, space):
    """Encoded RGB of the display colour space to CIE XYZ, or None without an XYZ role."""
    if not config.hasRole("cie_xyz_d65_interchange"):
        return None
    processor = config.getProcessor(space, "cie_xyz_d65_interchange")
    cpu = processor.getOptimizedCPUProcessor(OCIO.OPTIMIZATION_LOSSLESS)

    def apply(rgb):
        values = array.array("f", rgb)
        cpu.applyRGB(values)
        return list(values)

    return apply


def measured_primaries(xyz):
    found = []
    for rgb in ((1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 1)):
        x, y, z = xyz(rgb)
        total = x + y + z
        if total <= 0:
            return None
        found.append((x / total, y / total))
    for name, published in PRIMARIES.items():
        if all(math.dist(a, b) <= XY_TOLERANCE for a, b in zip(found, published)):
            return name
    return None


def measured_transfer(xyz):
    peak = xyz((1, 1, 1))[1]
    if peak <= 0:
        return None
    light = [xyz((v, v, v))[1] / peak for v in CODES]
    for name, curve in TRANSFERS.items():
        if all(abs(code_of(curve, got) - v) <= CODE_TOLERANCE for v, got in zip(CODES, light)):
            return name
    return None


def video_signal(config, display):
    """What a 10-bit YUV stream of the display's default view carries."""
    return view_video_signal(config, display, config.getDefaultView(display))


def view_video_signal(config, display, view):
    """What a YUV stream of the display's view carries, or None when no video stream can: the
    view's colour space must be display-referred, not data, and not encoded as anything but SDR
    or HDR video (no encoding says nothing against it). Primaries and transfer are measured (None
    where no standard fits)."""
    name = config.getResolvedDisplayViewColorSpaceName(display, view)
    space = config.getColorSpace(name)
    if (
        space is None
        or space.getReferenceSpaceType() != OCIO.REFERENCE_SPACE_DISPLAY
        or space.isData()
        or space.getEncoding() not in ("", "sdr-video", "hdr-video")
    ):
        return None
    xyz = to_xyz(config, name)
    primaries = measured_primaries(xyz) if xyz else None
    return {
        "primaries": primaries,
        "transfer": measured_transfer(xyz) if xyz else None,
        "matrix": "bt2020nc" if primaries == "bt2020" else "bt709",
        "range": "tv",
    }


def tags(signal):
    if signal is None:
        return "null"
    return " ".join(signal[key] or "-" for key in ("primaries", "transfer", "matrix", "range"))


def derive(uri, display):
    print(tags(video_signal(OCIO.Config.CreateFromFile(uri), display)))


def pixels(uri, source, display, view, in_path, out_path):
    config = OCIO.Config.CreateFromFile(uri)
    transform = OCIO.DisplayViewTransform(src=source, display=display, view=view)
    rgb = array.array("f")
    with open(in_path, "rb") as file:
        rgb.frombytes(file.read())
    config.getProcessor(transform).getDefaultCPUProcessor().applyRGB(rgb)
    with open(out_path, "wb") as file:
        file.write(rgb.tobytes())


def signal(line_path, display):
    with open(line_path, encoding="utf-8") as file:
        line = json.loads(file.read())
    found = [entry for entry in line["displays"] if entry["name"] == display]
    if len(found) != 1:
        raise ValueError(f"{len(found)} displays named {display!r}")
    print(tags(found[0]["videoSignal"]))


def main(arguments):
    commands = {"pixels": (pixels, 6), "derive": (derive, 2), "signal": (signal, 2)}
    if not arguments or arguments[0] not in commands:
        print(__doc__, file=sys.stderr)
        return 2
    function, count = commands[arguments[0]]
    if len(arguments) != count + 1:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        function(*arguments[1:])
    except (OSError, ValueError, KeyError, TypeError, OCIO.Exception) as error:
        print(f"{arguments[0]}: {error}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
