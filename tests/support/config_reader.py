#!/usr/bin/env python3
"""Reads colour configurations with PyOpenColorIO, the library's own Python bindings, and checks
what huecast says about them against that reading. Nothing here uses huecast's code.

Usage:
  config_reader.py describe CONFIG [--colorspace NAME] [--check] LINE
      Builds the object `huecast config --json` must print for CONFIG (a file or an ocio:// URI)
      and compares it, member by member and in key order, with the line in the file LINE.
  config_reader.py ociocheck CONFIG LINE
      Compares the problems in LINE (from `config --json --check`) with the errors that ociocheck,
      the library's checker, reports for CONFIG.
  config_reader.py builtins
      Prints the URI of every built-in configuration, one a line, in the registry's order.
  config_reader.py look-pixels CONFIG SOURCE DISPLAY VIEW LOOKS WIDTH HEIGHT IN OUT
      Applies LookTransform(SOURCE to SOURCE, LOOKS) then DisplayViewTransform(SOURCE, DISPLAY,
      VIEW), as one group, to the planar G, B, R frame of native float32 in IN and writes
      interleaved float32 RGB to OUT.
  config_reader.py file-rule CONFIG PATH
      Prints the colour space of the first file rule matching PATH, or nothing when only the
      default rule matches.
  config_reader.py version CMAKELISTS LINE
      Compares the line of `huecast --version` in LINE with the project version in CMAKELISTS
      and the versions the installed libraries report of themselves, and its commands with the
      version schema's list of them.

Exit status: 0 when the compared things are equal, 1 when they differ (the first difference, as a
JSON path with both values, is printed), 2 when the comparison could not be made.
"""

import array
import json
import os
import re
import subprocess
import sys
import traceback

import PyOpenColorIO as OCIO

# Measures a display's video signal from what its colour space does (display_signal.py, beside
# this file).
from display_signal import video_signal
import config_menus


class Unusable(Exception):
    """The comparison cannot be made (exit status 2)."""


# A missing file is not an OCIO.Exception in the bindings.
LIBRARY_ERRORS = (OCIO.Exception, OCIO.ExceptionMissingFile)


def text_or_null(text):
    return text if text else None


def reference_space(kind):
    return "scene" if kind == OCIO.REFERENCE_SPACE_SCENE else "display"


def views_of(config, display):
    """(view, shared) of a display: its own views, then the shared views it references."""
    for kind, shared in ((OCIO.VIEW_DISPLAY_DEFINED, False), (OCIO.VIEW_SHARED, True)):
        for view in config.getViews(kind, display):
            yield view, shared


def load(uri):
    try:
        return OCIO.Config.CreateFromFile(uri)
    except LIBRARY_ERRORS as error:
        raise Unusable(f"cannot load {uri}: {error}") from error


def problem(kind, name, message, display=None):
    return {"kind": kind, "name": name, "display": display, "message": message}


def processor_problem(config, transform, direction=OCIO.TRANSFORM_DIR_FORWARD):
    try:
        config.getProcessor(transform, direction)
        return None
    except LIBRARY_ERRORS as error:
        return str(error)


def problems_of(config):
    found = []
    try:
        config.validate()
    except LIBRARY_ERRORS as error:
        found.append(problem("config", config.getName(), str(error)))
    # Views are shown from scene-linear; a configuration without that role is looked at from its
    # first colour space instead, so that the missing role is not blamed on every view.
    if config.hasRole(OCIO.ROLE_SCENE_LINEAR):
        source = OCIO.ROLE_SCENE_LINEAR
    else:
        source = next(iter(config.getColorSpaceNames(OCIO.SEARCH_REFERENCE_SPACE_ALL,
                                                     OCIO.COLORSPACE_ALL)))
    for display in config.getDisplaysAll():
        for view, _ in views_of(config, display):
            transform = OCIO.DisplayViewTransform(src=source, display=display, view=view)
            message = processor_problem(config, transform)
            if message is not None:
                found.append(problem("view", view, message, display))

    def check(kind, name, forward, inverse):
        # The forward transform, else the inverse one run backwards; neither is an identity.
        if forward is not None:
            message = processor_problem(config, forward)
        elif inverse is not None:
            message = processor_problem(config, inverse, OCIO.TRANSFORM_DIR_INVERSE)
        else:
            return
        if message is not None:
            found.append(problem(kind, name, message))

    for space in config.getColorSpaces(OCIO.SEARCH_REFERENCE_SPACE_ALL, OCIO.COLORSPACE_ALL):
        check(
            "colorSpace",
            space.getName(),
            space.getTransform(OCIO.COLORSPACE_DIR_TO_REFERENCE),
            space.getTransform(OCIO.COLORSPACE_DIR_FROM_REFERENCE),
        )
    for look in config.getLooks():
        check("look", look.getName(), look.getTransform(), look.getInverseTransform())
    for named in config.getNamedTransforms(OCIO.NAMEDTRANSFORM_ALL):
        check(
            "namedTransform",
            named.getName(),
            named.getTransform(OCIO.TRANSFORM_DIR_FORWARD),
            named.getTransform(OCIO.TRANSFORM_DIR_INVERSE),
        )
    return found


def for_color_space(config, name):
    canonical = config.getCanonicalName(name)
    if not canonical:
        raise Unusable(f"{name} names no colour space of the config")
    return {
        "colorSpace": canonical,
        "displays": [
            {
                "name": display,
                "defaultView": config.getDefaultView(display, canonical),
                "views": list(config.getViews(display, canonical)),
            }
            for display in config.getDisplays()
        ],
    }


def describe(config, color_space=None, check=False):
    active_displays = set(config.getDisplays())
    displays = []
    for display in config.getDisplaysAll():
        active_views = set(config.getViews(display))
        views = []
        for view, shared in views_of(config, display):
            transform = config.getDisplayViewTransformName(display, view)
            views.append(
                {
                    "name": view,
                    "shared": shared,
                    "active": view in active_views,
                    "viewTransform": text_or_null(transform),
                    "colorSpace": config.getResolvedDisplayViewColorSpaceName(display, view),
                    "looks": text_or_null(config.getDisplayViewLooks(display, view)),
                    "rule": text_or_null(config.getDisplayViewRule(display, view)),
                    "description": config.getDisplayViewDescription(display, view),
                }
            )
        displays.append(
            {
                "name": display,
                "active": display in active_displays,
                "defaultView": config.getDefaultView(display),
                "videoSignal": video_signal(config, display),
                "views": views,
            }
        )

    spaces = []
    for space in config.getColorSpaces(OCIO.SEARCH_REFERENCE_SPACE_ALL, OCIO.COLORSPACE_ALL):
        name = space.getName()
        try:
            linear = config.isColorSpaceLinear(name, space.getReferenceSpaceType())
        except LIBRARY_ERRORS:
            linear = None
        spaces.append(
            {
                "name": name,
                "active": not config.isInactiveColorSpace(name),
                "family": space.getFamily(),
                "categories": list(space.getCategories()),
                "encoding": text_or_null(space.getEncoding()),
                "aliases": list(space.getAliases()),
                "interopId": text_or_null(space.getInteropID()),
                "isData": space.isData(),
                "referenceSpace": reference_space(space.getReferenceSpaceType()),
                "isLinear": linear,
                "description": space.getDescription(),
            }
        )

    active_named = set(config.getNamedTransformNames(OCIO.NAMEDTRANSFORM_ACTIVE))
    default_uri = OCIO.ResolveConfigPath("ocio://default")
    builtins = []
    for name, ui_name, recommended, _ in OCIO.BuiltinConfigRegistry().getBuiltinConfigs():
        builtins.append(
            {
                "uri": "ocio://" + name,
                "name": name,
                "uiName": ui_name,
                "recommended": recommended,
                "default": default_uri == "ocio://" + name,
            }
        )

    default_display = config.getDefaultDisplay()
    return config_menus.extend(config, {
        "name": config.getName(),
        "description": config.getDescription(),
        "profileVersion": f"{config.getMajorVersion()}.{config.getMinorVersion()}",
        "defaultDisplay": default_display,
        "defaultView": config.getDefaultView(default_display),
        "displays": displays,
        "colorSpaces": spaces,
        "roles": [
            {"name": role, "colorSpace": config.getRoleColorSpace(role)}
            for role in config.getRoleNames()
        ],
        "looks": [
            {
                "name": look.getName(),
                "processSpace": look.getProcessSpace(),
                "description": look.getDescription(),
            }
            for look in config.getLooks()
        ],
        "viewTransforms": [
            {
                "name": transform.getName(),
                "referenceSpace": reference_space(transform.getReferenceSpaceType()),
                "family": transform.getFamily(),
                "categories": list(transform.getCategories()),
                "description": transform.getDescription(),
            }
            for transform in config.getViewTransforms()
        ],
        "namedTransforms": [
            {
                "name": named.getName(),
                "active": named.getName() in active_named,
                "family": named.getFamily(),
                "categories": list(named.getCategories()),
                "encoding": text_or_null(named.getEncoding()),
                "aliases": list(named.getAliases()),
                "description": named.getDescription(),
            }
            for named in config.getNamedTransforms(OCIO.NAMEDTRANSFORM_ALL)
        ],
        "builtinConfigs": builtins,
        "forColorSpace": None if color_space is None else for_color_space(config, color_space),
        "problems": problems_of(config) if check else None,
    })


def show(value):
    return json.dumps(value, ensure_ascii=False)


def first_difference(expected, actual, path="$"):
    """The first place where actual differs from expected, as text; None when they are equal.
    Types are strict (a bool is no number) and so is the order of an object's keys."""
    if type(expected) is not type(actual):
        return f"{path}: expected {show(expected)}, huecast {show(actual)}"
    if isinstance(expected, dict):
        if list(expected) != list(actual):
            return f"{path}: expected keys {show(list(expected))}, huecast {show(list(actual))}"
        for key in expected:
            found = first_difference(expected[key], actual[key], f"{path}.{key}")
            if found:
                return found
        return None
    if isinstance(expected, list):
        for index, (want, got) in enumerate(zip(expected, actual)):
            found = first_difference(want, got, f"{path}[{index}]")
            if found:
                return found
        if len(expected) != len(actual):
            return (
                f"{path}: expected {len(expected)} items, huecast {len(actual)}: "
                f"{show(expected[len(actual):] or actual[len(expected):])}"
            )
        return None
    if expected != actual:
        return f"{path}: expected {show(expected)}, huecast {show(actual)}"
    return None


def reject_constant(name):
    # NaN and Infinity are Python extensions, not JSON.
    raise ValueError(f"{name} is not JSON")


def unique_keys(pairs):
    keys = [key for key, _ in pairs]
    if len(set(keys)) != len(keys):
        raise ValueError(f"a key appears twice among {keys}")
    return dict(pairs)


def read_line(path):
    """The one JSON object in the file: strict UTF-8, one line ending in a newline."""
    with open(path, "rb") as file:
        data = file.read()
    if not data.endswith(b"\n") or data.count(b"\n") != 1:
        raise Unusable(f"{path} does not hold exactly one line")
    try:
        return json.loads(
            data.decode("utf-8", errors="strict"),
            object_pairs_hook=unique_keys,
            parse_constant=reject_constant,
        )
    except ValueError as error:
        raise Unusable(f"{path} is not one strict JSON value: {error}") from error


def report(expected, actual):
    found = first_difference(expected, actual)
    if found:
        print(found)
        return 1
    return 0


def compare_description(arguments):
    uri, line_path = arguments[0], arguments[-1]
    options = arguments[1:-1]
    color_space = None
    check = False
    while options:
        option = options.pop(0)
        if option == "--colorspace" and options:
            color_space = options.pop(0)
        elif option == "--check":
            check = True
        else:
            raise Unusable(f"unknown option {option}")
    expected = describe(load(uri), color_space, check)
    actual = read_line(line_path)
    config_menus.settle(expected, actual)
    return report(expected, actual)


def ociocheck_errors(config, uri):
    """Every error ociocheck reports for the config, as problems without their order. ociocheck
    writes for people: each section starts with "** Title **"; a failing colour space, look or
    named transform is "NAME -- error" followed by its message indented by a tab; a failing
    display/view pair is an "ERROR: message" line in the place where the pair would be listed;
    a validation that throws is "ERROR:", its message, then "Validation: failed". Where both
    directions of a transform fail, the first message is the forward (to-reference) one."""
    run = subprocess.run(
        ["ociocheck", "--iconfig", uri], capture_output=True, text=True, timeout=120
    )
    sections = {}
    title = None
    for line in run.stdout.splitlines():
        heading = re.fullmatch(r"\*\* (.*) \*\*", line)
        if heading:
            title = heading.group(1)
            sections[title] = []
        elif title is not None:
            sections[title].append(line)
    for needed in ("(Display, View) pairs", "ColorSpaces", "Named Transforms", "Looks",
                   "Validation"):
        if needed not in sections:
            raise Unusable(f"ociocheck printed no {needed} section:\n{run.stdout}{run.stderr}")

    found = []
    # ociocheck goes through every display, active or not, and through each display's shared
    # views before its own; a pair that builds is printed as "(display, view)".
    pairs = [
        (display, view)
        for display in config.getDisplaysAll()
        for kind in (OCIO.VIEW_SHARED, OCIO.VIEW_DISPLAY_DEFINED)
        for view in config.getViews(kind, display)
    ]
    lines = [line for line in sections["(Display, View) pairs"] if line]
    listed = {line for line in lines if not line.startswith("ERROR: ")}
    errors = [line[len("ERROR: "):] for line in lines if line.startswith("ERROR: ")]
    failed = [pair for pair in pairs if f"({pair[0]}, {pair[1]})" not in listed]
    if len(failed) + len(listed) != len(pairs) or len(failed) != len(errors):
        raise Unusable(f"cannot match ociocheck's pairs to {pairs}:\n{run.stdout}")
    for (display, view), message in zip(failed, errors):
        found.append(problem("view", view, message, display))

    for title, kind in (("ColorSpaces", "colorSpace"), ("Looks", "look"),
                        ("Named Transforms", "namedTransform")):
        lines = sections[title]
        for index, line in enumerate(lines):
            if line.endswith(" -- error"):
                message = lines[index + 1] if index + 1 < len(lines) else ""
                if not message.startswith("\t"):
                    raise Unusable(f"no message after {line!r}:\n{run.stdout}")
                found.append(problem(kind, line[: -len(" -- error")], message[1:]))

    validation = sections["Validation"]
    if "Validation: passed" not in validation and "Validation: failed" not in validation:
        raise Unusable(f"ociocheck gave no verdict on validation:\n{run.stdout}")
    # It also fails a validation that only logged errors; only a thrown one is a problem here.
    if "ERROR:" in validation and "Validation: failed" in validation:
        start = validation.index("ERROR:") + 1
        message = "\n".join(validation[start : validation.index("Validation: failed")])
        found.append(problem("config", config.getName(), message))
    return found


def compare_with_ociocheck(arguments):
    uri, line_path = arguments
    config = load(uri)
    problems = read_line(line_path).get("problems")
    if not isinstance(problems, list):
        raise Unusable(f"{line_path} holds no list of problems")

    def order(items):
        return sorted(items, key=lambda item: json.dumps(item, sort_keys=True))

    # ociocheck lists its findings in its own order; the order of huecast's list is compared with
    # the library's by `describe`.
    return report(order(ociocheck_errors(config, uri)), order(problems))


def look_pixels(arguments):
    uri, source, display, view, looks, width, height, in_path, out_path = arguments
    config = load(uri)
    group = OCIO.GroupTransform(
        [
            OCIO.LookTransform(src=source, dst=source, looks=looks),
            OCIO.DisplayViewTransform(src=source, display=display, view=view),
        ]
    )
    count = int(width) * int(height)
    planes = array.array("f")
    with open(in_path, "rb") as file:
        planes.frombytes(file.read())
    if len(planes) != 3 * count:
        raise Unusable(f"{in_path} holds {len(planes)} floats, not {3 * count}")
    green, blue, red = planes[:count], planes[count : 2 * count], planes[2 * count :]
    rgb = array.array("f", (value for pixel in zip(red, green, blue) for value in pixel))
    config.getProcessor(group).getDefaultCPUProcessor().applyRGB(rgb)
    with open(out_path, "wb") as file:
        file.write(rgb.tobytes())
    return 0


def file_rule(arguments):
    uri, path = arguments
    config = load(uri)
    if not config.filepathOnlyMatchesDefaultRule(path):
        space, _ = config.getColorSpaceFromFilepath(path)  # and the rule's index
        print(space)
    return 0


def command_output(argv):
    return subprocess.run(argv, capture_output=True, text=True, check=True, timeout=60).stdout


def schema_commands(cmake_lists):
    schema = os.path.join(os.path.dirname(cmake_lists), "schemas", "version.schema.json")
    with open(schema, encoding="utf-8") as file:
        return json.load(file)["properties"]["commands"]["items"]["enum"]


def compare_version(arguments):
    cmake_lists, line_path = arguments
    with open(cmake_lists, encoding="utf-8") as file:
        project = re.search(r"project\(\s*huecast\b[^)]*\bVERSION\s+([0-9.]+)", file.read())
    if not project:
        raise Unusable(f"{cmake_lists} sets no project version")
    # Each library as it describes itself: the Python bindings load the same OpenColorIO,
    # oiiotool the same OpenImageIO, and OpenEXR's pkg-config file comes with its headers. The
    # line gives major.minor.patch; OpenImageIO's own version has a fourth part.
    oiio = command_output(["oiiotool", "--version"]).strip()
    expected = {
        "version": project.group(1),
        "libraries": {
            "OpenImageIO": ".".join(oiio.split(".")[:3]),
            "OpenColorIO": OCIO.GetVersion(),
            "OpenEXR": command_output(["pkg-config", "--modversion", "OpenEXR"]).strip(),
        },
        # In the order the schema lists them, which a test holds to the command table.
        "commands": schema_commands(cmake_lists),
    }
    return report(expected, read_line(line_path))


def builtins(arguments):
    if arguments:
        raise Unusable("builtins takes no arguments")
    for name, *_ in OCIO.BuiltinConfigRegistry().getBuiltinConfigs():
        print("ocio://" + name)
    return 0


MODES = {
    "describe": (compare_description, 2),
    "ociocheck": (compare_with_ociocheck, 2),
    "builtins": (builtins, 0),
    "look-pixels": (look_pixels, 9),
    "file-rule": (file_rule, 2),
    "version": (compare_version, 2),
}


def main(arguments):
    if not arguments or arguments[0] not in MODES or len(arguments) - 1 < MODES[arguments[0]][1]:
        print(__doc__, file=sys.stderr)
        return 2
    run, _ = MODES[arguments[0]]
    try:
        return run(arguments[1:])
    except Unusable as error:
        print(f"config_reader: {error}", file=sys.stderr)
        return 2
    except Exception:  # a fault of the reader itself must not pass for a difference
        traceback.print_exc()
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
