#!/usr/bin/env python3
"""What `convert --out-rgb -` must write, worked out without huecast's code: the image library's
Python bindings read the reference frames (`convert --out-float` of the same job) and the input's
alpha, numpy lays them out and rounds them, the colour library's Python bindings convert colour
spaces.

Usage:
  rgb_frames.py floats FORMAT RAW ALPHA REF...
      RAW holds one frame in FORMAT (rgbaf16le, rgbf32le, rgbaf32le or gbrpf32le) per REF, an
      OpenEXR frame of float RGB; ALPHA is the printf pattern of the images whose A channel the
      RGBA frames carry (frame N: the pattern's image N), or "-" for 1. Every sample must be the reference's bit for bit (rgbaf16le: the nearest half
      float, ties to even).
  rgb_frames.py codes BITS SLACK RAW ALPHA REF...
      RAW holds one frame per REF as ffmpeg wrote it after reading huecast's stream, in rgba64le
      for BITS 16 and rgba for BITS 8 (the depth huecast wrote: a repacking, no scaling). Each colour code must be within SLACK codes of
      the reference clamped to 0..1 and rounded, alpha exactly so; with SLACK 1, some codes must
      differ (the dither is on).
  rgb_frames.py convert CONFIG SOURCE TARGET LOOK RAW IMAGE
      RAW is one rgbf32le frame of IMAGE converted from SOURCE to TARGET of CONFIG after the look
      file LOOK ("-" for none); each value must be within 1e-6 relative of the library's own.

Exit status 0 when everything matches, 1 with the first mismatches on standard error, 2 when the
work cannot be done.
"""

import sys

import numpy as np
import OpenImageIO as oiio
import PyOpenColorIO as OCIO


def read_image(path, channels):
    image = oiio.ImageInput.open(path)
    if not image:
        raise SystemExit(f"cannot open {path}: {oiio.geterror()}")
    spec = image.spec()
    names = list(spec.channelnames)
    pixels = image.read_image(0, 0, 0, spec.nchannels, "float")
    image.close()
    picked = [pixels[:, :, names.index(c)] if c in names else None for c in channels]
    return spec.width, spec.height, picked


def reference(path):
    width, height, (r, g, b) = read_image(path, ["R", "G", "B"])
    return width, height, np.stack([r, g, b], axis=-1).astype(np.float32)


def alpha_of(pattern, frame, width, height):
    if pattern == "-":
        return np.ones((height, width), np.float32)
    path = pattern % frame
    source = oiio.ImageBuf(path)
    names = list(source.spec().channelnames)
    if "A" not in names:
        return np.ones((height, width), np.float32)
    alpha = oiio.ImageBufAlgo.channels(source, (names.index("A"),))
    if (alpha.spec().width, alpha.spec().height) != (width, height):
        # The frames were scaled (--size): the alpha with them, by the library's own resize.
        alpha = oiio.ImageBufAlgo.resize(alpha, roi=oiio.ROI(0, width, 0, height, 0, 1, 0, 1))
    return alpha.get_pixels(oiio.FLOAT)[:, :, 0].astype(np.float32)


def fail(lines):
    for line in lines[:8]:
        print(line, file=sys.stderr)
    return 1


def mismatches(name, got, want):
    bad = np.argwhere(got != want)
    return [f"{name}: sample {tuple(i)}: {got[tuple(i)]} != {want[tuple(i)]}" for i in bad[:8]]


def floats(fmt, raw_path, alpha_path, refs):
    raw = open(raw_path, "rb").read()
    offset = 0
    problems = []
    for frame, ref in enumerate(refs, 1):
        width, height, rgb = reference(ref)
        alpha = alpha_of(alpha_path, frame, width, height)
        if fmt == "rgbaf16le":
            want = np.dstack([rgb, alpha]).astype("<f2").view("<u2")
        elif fmt == "rgbf32le":
            want = rgb.astype("<f4").view("<u4")
        elif fmt == "rgbaf32le":
            want = np.dstack([rgb, alpha]).astype("<f4").view("<u4")
        elif fmt == "gbrpf32le":
            want = np.stack([rgb[:, :, 1], rgb[:, :, 2], rgb[:, :, 0]]).astype("<f4").view("<u4")
        else:
            raise SystemExit(f"not a float format: {fmt}")
        size = want.nbytes
        got = np.frombuffer(raw[offset : offset + size], want.dtype)
        if got.size != want.size:
            return fail([f"{ref}: {len(raw) - offset} bytes left, {size} wanted"])
        problems += mismatches(ref, got.reshape(want.shape), want)
        offset += size
    if offset != len(raw):
        problems.append(f"{len(raw) - offset} bytes after the last frame")
    return fail(problems) if problems else 0


def codes(bits, slack, raw_path, alpha_path, refs):
    top = (1 << bits) - 1
    raw = np.frombuffer(open(raw_path, "rb").read(), "<u2" if bits == 16 else "u1")
    offset = 0
    problems = []
    differing = 0
    for frame, ref in enumerate(refs, 1):
        width, height, rgb = reference(ref)
        alpha = alpha_of(alpha_path, frame, width, height)
        values = np.dstack([rgb, alpha])
        want = np.floor(np.clip(values, 0, 1) * np.float32(top) + np.float32(0.5)).astype(np.int64)
        count = width * height * 4
        if raw.size - offset < count:
            return fail([f"{ref}: {raw.size - offset} samples left, {count} wanted"])
        got = raw[offset : offset + count].reshape(height, width, 4).astype(np.int64)
        offset += count
        colour = np.abs(got[:, :, :3] - want[:, :, :3])
        differing += int(np.count_nonzero(colour))
        problems += [f"{ref}: colour code {tuple(i)}: {got[tuple(i)]}, "
                     f"not within {slack} of {want[tuple(i)]}"
                     for i in np.argwhere(colour > slack)[:8]]
        problems += mismatches(f"{ref} alpha", got[:, :, 3], want[:, :, 3])
    if offset != raw.size:
        problems.append(f"{raw.size - offset} samples after the last frame")
    if slack > 0 and differing == 0:
        problems.append("no code differs from the undithered one: the dither is off")
    return fail(problems) if problems else 0


def convert(config_name, source, target, look, raw_path, image_path):
    config = OCIO.Config.CreateFromFile(config_name)
    group = OCIO.GroupTransform()
    if look != "-":
        group.appendTransform(OCIO.FileTransform(src=look))
    group.appendTransform(OCIO.ColorSpaceTransform(src=source, dst=target))
    cpu = config.getProcessor(group).getDefaultCPUProcessor()
    _, _, rgb = reference(image_path)
    want = np.array(rgb, np.float32, copy=True, order="C")
    cpu.applyRGB(want)
    got = np.fromfile(raw_path, "<f4")
    if got.size != want.size:
        return fail([f"{got.size} values, {want.size} wanted"])
    got = got.reshape(want.shape)
    error = np.abs(got - want) / np.maximum(np.abs(want), np.float32(1e-6))
    bad = np.argwhere(error > 1e-6)
    if np.array_equal(want, rgb):
        return fail(["the conversion changes nothing: no test of it"])
    return fail([f"sample {tuple(i)}: {got[tuple(i)]} != {want[tuple(i)]}" for i in bad]) \
        if bad.size else 0


def main(argv):
    if len(argv) >= 4 and argv[0] == "floats":
        return floats(argv[1], argv[2], argv[3], argv[4:])
    if len(argv) >= 5 and argv[0] == "codes":
        return codes(int(argv[1]), int(argv[2]), argv[3], argv[4], argv[5:])
    if len(argv) == 7 and argv[0] == "convert":
        return convert(*argv[1:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
