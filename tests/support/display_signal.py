#!/usr/bin/env python3
"""What a display's video signal must hold, read without huecast's code: the colour library's
Python bindings (PyOpenColorIO) for the pixels, Python's own JSON reader for the config line.

Usage:
  display_signal.py pixels CONFIG SOURCE DISPLAY VIEW IN OUT
      Applies DisplayViewTransform(SOURCE, DISPLAY, VIEW) of CONFIG (a file or an ocio:// URI)
      to the packed native float32 RGB pixels in IN and writes the result, the same way, to OUT.
  display_signal.py signal LINE DISPLAY
      Prints the "videoSignal" of DISPLAY in the `config --json` line in the file LINE as
      "PRIMARIES TRANSFER MATRIX RANGE", or "null".

Exit status 0 on success, 2 when the work cannot be done (the reason on standard error).
"""

import array
import json
import sys

import PyOpenColorIO as OCIO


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
    tags = found[0]["videoSignal"]
    if tags is None:
        print("null")
    else:
        print(" ".join(tags[key] for key in ("primaries", "transfer", "matrix", "range")))


def main(arguments):
    commands = {"pixels": (pixels, 6), "signal": (signal, 2)}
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
