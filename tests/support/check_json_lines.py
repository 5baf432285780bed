#!/usr/bin/env python3
"""Checks whole outputs of huecast, one file each, against a JSON Schema (draft 2020-12).

Usage: check_json_lines.py SCHEMA FILE...

Prints one verdict per FILE, in order: "valid" when the file holds one or more lines, each
ending in a newline, as strict UTF-8, each line exactly one JSON value without surrounding
space that the schema accepts; otherwise "invalid: " and the first problem found.
Exit status 0 when every file is valid, 1 when one is not, 2 when the schema is unusable.
"""

import json
import sys

from jsonschema import Draft202012Validator
from jsonschema.exceptions import best_match


def reject_constant(name):
    # NaN and Infinity are Python extensions, not JSON.
    raise ValueError(f"{name} is not JSON")


DECODER = json.JSONDecoder(parse_constant=reject_constant)


def problem(validator, data):
    if not data:
        return "no line"
    if not data.endswith(b"\n"):
        return "the last line does not end in a newline"
    try:
        text = data.decode("utf-8", errors="strict")
    except UnicodeDecodeError as error:
        return f"not UTF-8 at byte {error.start}"
    for number, line in enumerate(text.split("\n")[:-1], start=1):
        try:
            # raw_decode skips no leading space; the end index exposes anything trailing.
            value, end = DECODER.raw_decode(line)
            if end != len(line):
                raise ValueError(f"more text after the JSON value at {end}")
        except ValueError as error:
            return f"line {number}: {error}"
        error = best_match(validator.iter_errors(value))
        if error is not None:
            return f"line {number}: {error.json_path}: {error.message}"
    return None


def main(arguments):
    if len(arguments) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        with open(arguments[0], "rb") as file:
            schema = DECODER.decode(file.read().decode("utf-8"))
        Draft202012Validator.check_schema(schema)
    except Exception as error:
        print(f"{arguments[0]}: unusable schema: {error}", file=sys.stderr)
        return 2
    validator = Draft202012Validator(schema)
    status = 0
    for path in arguments[1:]:
        with open(path, "rb") as file:
            found = problem(validator, file.read())
        # One verdict per line, whatever the problem's text holds.
        print("valid" if found is None else "invalid: " + found.replace("\n", "\\n"))
        status = status if found is None else 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
