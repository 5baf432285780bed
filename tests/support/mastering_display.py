"""The mastering display of an HDR view, measured with PyOpenColorIO alone and without the
configuration's XYZ conversion: the view's output is decoded by the standard curve (ST 2084, or
HLG on a 1000 cd/m2 display) into the container's linear RGB, turned into CIE XYZ by the matrix
of the container's published primaries, and compared with the published gamuts.

Used by config_reader.py, which compares it with what `config --json` reports.
"""

import array
import math

import PyOpenColorIO as OCIO

from display_signal import PRIMARIES, hlg, pq, view_video_signal

# The gamuts a view may limit its picture to, smallest first, by ffmpeg's names.
GAMUTS = ("bt709", "smpte432", "bt2020")
TOLERANCE = 2e-3  # how far outside a triangle a chromaticity may lie


def rgb_to_xyz(primaries):
    """The 3x3 matrix of linear RGB in these primaries to XYZ, white at Y 1."""
    (rx, ry), (gx, gy), (bx, by), (wx, wy) = primaries

    def column(x, y):
        return [x / y, 1.0, (1 - x - y) / y]

    m = [column(rx, ry), column(gx, gy), column(bx, by)]  # columns
    w = column(wx, wy)
    # Solve m * s = w for the scales s (Cramer's rule).
    def det(a, b, c):
        return (a[0] * (b[1] * c[2] - b[2] * c[1]) - b[0] * (a[1] * c[2] - a[2] * c[1])
                + c[0] * (a[1] * b[2] - a[2] * b[1]))
    d = det(*m)
    s = [det(w, m[1], m[2]) / d, det(m[0], w, m[2]) / d, det(m[0], m[1], w) / d]
    return [[m[j][i] * s[j] for j in range(3)] for i in range(3)]


def inside(point, triangle):
    def side(a, b, c, p):
        cross = lambda o, u, v: (u[0] - o[0]) * (v[1] - o[1]) - (u[1] - o[1]) * (v[0] - o[0])
        sign = 1 if cross(a, b, c) >= 0 else -1
        return sign * cross(a, b, p) / math.dist(a, b)
    r, g, b = triangle
    return all(side(*edge, point) >= -TOLERANCE for edge in ((r, g, b), (g, b, r), (b, r, g)))


def measure(config, display, view):
    """The view's mastering display as {"primaries": NAME, "min": nits, "max": nits}, or None
    for a view whose stream is neither PQ nor HLG."""
    signal = view_video_signal(config, display, view)
    if not signal or not signal["primaries"] or signal["transfer"] not in ("smpte2084", "arib-std-b67"):
        return None
    if not config.hasRole("scene_linear"):
        return None
    transform = OCIO.DisplayViewTransform(src="scene_linear", display=display, view=view)
    cpu = config.getProcessor(transform).getDefaultCPUProcessor()

    def shown(rgb):
        values = array.array("f", rgb)
        cpu.applyRGB(values)
        return [min(max(v, 0.0), 1.0) for v in values]

    if signal["transfer"] == "smpte2084":
        def light(rgb):
            return [10000 * pq(v) for v in rgb]
    else:
        def light(rgb):
            scene = [hlg(v) ** (1 / 1.2) for v in rgb]  # the inverse OETF alone
            luminance = 0.2627 * scene[0] + 0.6780 * scene[1] + 0.0593 * scene[2]
            return [1000 * luminance**0.2 * s for s in scene]

    to_xyz = rgb_to_xyz(PRIMARIES[signal["primaries"]])

    def luminance(rgb):
        return sum(weight * value for weight, value in zip(to_xyz[1], light(rgb)))

    greys = [luminance(shown([2.0**s] * 3)) for s in range(-8, 17)]
    black = luminance(shown([0, 0, 0]))
    points = []
    for stop in range(-4, 9):
        for hue in ((1, 0, 0), (0, 1, 0), (0, 0, 1), (0, 1, 1), (1, 0, 1), (1, 1, 0)):
            rgb = light(shown([c * 2.0**stop for c in hue]))
            xyz = [sum(to_xyz[i][j] * rgb[j] for j in range(3)) for i in range(3)]
            total = sum(xyz)
            if total > 0:
                points.append((xyz[0] / total, xyz[1] / total))
    for name in GAMUTS:
        if all(inside(p, PRIMARIES[name][:3]) for p in points):
            return {"primaries": name, "min": black, "max": max(greys)}
    return None


def agrees(measured, reported):
    """Whether huecast's masteringDisplay member says what the measurement found: the published
    primaries and white, the light within a hundredth of a cd/m2 (or a millionth of it), and the
    encoders' strings in their units."""
    (r, g, b, w) = PRIMARIES[measured["primaries"]]
    if [reported["red"], reported["green"], reported["blue"], reported["white"]] != [
        list(r), list(g), list(b), list(w)
    ]:
        return False
    for key, nits in (("minLuminance", measured["min"]), ("maxLuminance", measured["max"])):
        if abs(reported[key] - nits) > max(0.01, 1e-6 * nits):
            return False
    units = lambda xy: f"({round(xy[0] * 50000)},{round(xy[1] * 50000)})"
    x265 = (f"G{units(g)}B{units(b)}R{units(r)}WP{units(w)}"
            f"L({round(reported['maxLuminance'] * 10000)},{round(reported['minLuminance'] * 10000)})")
    decimals = lambda xy: f"({xy[0]:.4f},{xy[1]:.4f})"
    svt = (f"G{decimals(g)}B{decimals(b)}R{decimals(r)}WP{decimals(w)}"
           f"L({reported['maxLuminance']:.4f},{reported['minLuminance']:.4f})")
    return reported["x265"] == x265 and reported["svtAv1"] == svt
