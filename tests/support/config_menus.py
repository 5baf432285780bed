"""What `config --json` adds for menus and streams, read with PyOpenColorIO alone: displays and
views in the library's menu order, the signal each --yuv-format stream of a view carries, the
pair convert takes without --display and --view, and the family separator.

Used by config_reader.py, which builds the rest of the line.
"""

import json
import sys

import PyOpenColorIO as OCIO

from display_signal import view_video_signal
from mastering_display import agrees
from mastering_display import measure as measure_mastering


class MeasuredMastering(dict):
    """A view's measured mastering display, compared with huecast's member by settle()."""


def settle(expected, actual):
    """Each measured mastering display in expected becomes huecast's member where the two agree
    (figures measured two ways agree within a tolerance, not to the last digit), and stays the
    measurement, which then shows as the difference, where they do not."""
    if isinstance(expected, dict):
        for key, value in expected.items():
            found = actual.get(key) if isinstance(actual, dict) else None
            if isinstance(value, MeasuredMastering):
                if isinstance(found, dict) and agrees(value, found):
                    expected[key] = found
                else:
                    expected[key] = dict(value)
            else:
                settle(value, found)
    elif isinstance(expected, list) and isinstance(actual, list):
        for want, got in zip(expected, actual):
            settle(want, got)

# What huecast loads without --config, and the display it prefers when the configuration has it.
HUECAST_CONFIG = "ocio://studio-config-latest"
HUECAST_DISPLAY = "Rec.1886 Rec.709 - Display"

def menu_order(active, every):
    """The active names in the library's order, then the others in declaration order."""
    active = list(active)
    return [(name, True) for name in active] + [
        (name, False) for name in every if name not in active
    ]


def declared_views(config, display):
    return list(config.getViews(OCIO.VIEW_DISPLAY_DEFINED, display)) + list(
        config.getViews(OCIO.VIEW_SHARED, display)
    )


def view_signal(config, display, view):
    """(primaries, transfer, matrix) of a video stream of the view, measured from its colour
    space (display_signal.py), None when no video stream carries it, or "broken" when the view
    names no colour space."""
    if not config.getResolvedDisplayViewColorSpaceName(display, view):
        return "broken"
    signal = view_video_signal(config, display, view)
    if signal is None:
        return None
    return signal["primaries"], signal["transfer"], signal["matrix"]


def stream_signals(config, display, view):
    signal = view_signal(config, display, view)
    if signal == "broken":
        return {}

    def tags(primaries, transfer, matrix):
        return {
            "primaries": primaries,
            "transfer": transfer,
            "matrix": matrix,
            "range": "tv",
            "chromaLocation": "center",
        }

    # The 8-bit stream is always BT.709-matrixed; 10 bits only where a video stream carries it
    # and its primaries are known, for the matrix follows them. 10-bit chroma may be sited at
    # the block's centre or its top-left sample, tagged with ffmpeg's same words.
    signals = {"yuv420p": tags(*(signal[:2] if signal else (None, None)), "bt709")}
    if signal and signal[0]:
        for name in ("yuv420p10le", "p010le"):
            signals[name] = {**tags(*signal), "chromaSiting": {"center": "center", "topleft": "topleft"}}
    return signals


def convert_defaults(config):
    display = (
        HUECAST_DISPLAY if HUECAST_DISPLAY in list(config.getDisplays()) else config.getDefaultDisplay()
    )
    return {"display": display, "view": config.getDefaultView(display)}


def extend(config, described):
    """The line config_reader described, with displays and views in menu order and the members
    about streams and defaults."""
    by_name = {display["name"]: display for display in described["displays"]}
    displays = []
    for name, _ in menu_order(config.getDisplays(), config.getDisplaysAll()):
        display = by_name[name]
        views = {view["name"]: view for view in display["views"]}
        ordered = []
        for view, active in menu_order(config.getViews(name), declared_views(config, name)):
            entry = dict(views[view])
            assert entry["active"] == active, (name, view)
            entry["signals"] = stream_signals(config, name, view)
            mastering = measure_mastering(config, name, view)
            if mastering:
                entry["masteringDisplay"] = MeasuredMastering(mastering)
            ordered.append(entry)
        displays.append({**display, "views": ordered})
    described["displays"] = displays
    latest = OCIO.ResolveConfigPath(HUECAST_CONFIG)
    for builtin in described["builtinConfigs"]:
        builtin["convertDefault"] = builtin["uri"] == latest
    described["convertDefaults"] = convert_defaults(config)
    separator = config.getFamilySeparator()
    # No separator may come back empty or as the NUL character.
    described["familySeparator"] = separator if separator not in ("", "\0") else None
    return described


def print_defaults(uri, display=None):
    config = OCIO.Config.CreateFromFile(uri)
    pair = convert_defaults(config)
    if display is not None:
        pair = {"display": display, "view": config.getDefaultView(display)}
    print(pair["display"])
    print(pair["view"])


def read_line(path):
    with open(path, encoding="utf-8") as file:
        return json.loads(file.read())


def print_signal(line_path, display, view, yuv_format):
    """The signals entry of a view in a `config --json` line as "PRIMARIES TRANSFER MATRIX RANGE
    CHROMA" (an unknown member as "-"), or "none" when the format is not offered."""
    [entry] = [d for d in read_line(line_path)["displays"] if d["name"] == display]
    [found] = [v for v in entry["views"] if v["name"] == view]
    tags = found["signals"].get(yuv_format)
    keys = ("primaries", "transfer", "matrix", "range", "chromaLocation")
    print("none" if tags is None else " ".join(tags[key] or "-" for key in keys))


def check_same_order(line_path):
    """Each display's views for a source (forColorSpace) come in the order of its views in
    displays; exits 1 naming the first display where they do not."""
    line = read_line(line_path)
    menus = {d["name"]: [v["name"] for v in d["views"]] for d in line["displays"]}
    for offered in line["forColorSpace"]["displays"]:
        views = offered["views"]
        ordered = [view for view in menus[offered["name"]] if view in views]
        if ordered != views:
            print(f"{offered['name']}: forColorSpace {views}, displays {ordered}")
            sys.exit(1)


COMMANDS = {"defaults": (print_defaults, (1, 2)), "signal": (print_signal, (4, 4)),
            "same-order": (check_same_order, (1, 1))}


def main(arguments):
    """config_menus.py defaults CONFIG [DISPLAY]
        The display, then the view, that convert takes on CONFIG given DISPLAY (or no display)
        and no view, one a line.
    config_menus.py signal LINE DISPLAY VIEW FORMAT
        What the line in the file LINE says a FORMAT stream of DISPLAY/VIEW carries.
    config_menus.py same-order LINE
        Whether forColorSpace lists views in the order displays does.
    Exit status 0 on success, 1 for a difference, 2 when the work cannot be done."""
    command = COMMANDS.get(arguments[0]) if arguments else None
    if command is None or not command[1][0] <= len(arguments) - 1 <= command[1][1]:
        print(main.__doc__, file=sys.stderr)
        return 2
    try:
        command[0](*arguments[1:])
    except (OSError, ValueError, KeyError, TypeError, OCIO.Exception,
            OCIO.ExceptionMissingFile) as error:
        print(f"config_menus: {arguments[0]}: {error!r}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
