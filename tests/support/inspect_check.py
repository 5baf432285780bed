"""Checks inspect and compare against the libraries' own Python bindings on planted frames.

Usage: inspect_check.py HUECAST WORKDIR CASE, CASE one of stats, at, fail-on, compare, bad-input.
Exits 0 when every check holds; prints what differs otherwise.
"""
import json
import os
import subprocess
import sys

import jsonschema
import numpy as np
import OpenImageIO as oiio
import PyOpenColorIO as ocio

HUECAST, WORK, CASE = sys.argv[1], sys.argv[2], sys.argv[3]
SOURCE = "ACEScg"
CONFIG = "ocio://studio-config-latest"
failures = []
held = [0]


SCHEMAS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "schemas")


def schema(name):
    with open(os.path.join(SCHEMAS, name + ".schema.json")) as f:
        return jsonschema.Draft202012Validator(json.load(f))


def valid(name, texts):
    """Every line of texts is valid against the named schema."""
    validator = schema(name)
    for text in texts.splitlines():
        errors = [e.message for e in validator.iter_errors(json.loads(text))]
        check(not errors, f"{name} schema: {text[:200]}: {errors[:2]}")


def check(ok, what):
    held[0] += 1
    if not ok:
        failures.append(what)


def write_exr(path, pixels, stored="float"):
    height, width, channels = pixels.shape
    spec = oiio.ImageSpec(width, height, channels, stored)
    spec.channelnames = ("R", "G", "B", "A")[:channels]
    out = oiio.ImageOutput.create(path)
    out.open(path, spec)
    out.write_image(pixels)
    out.close()


def run(args, status=0):
    result = subprocess.run([HUECAST] + args, capture_output=True, text=True)
    check(result.returncode == status,
          f"{args}: status {result.returncode}, wanted {status}: {result.stderr}")
    if args[0] in ("inspect", "compare"):
        # A list's input that fails is answered with its error line among the others.
        out = result.stdout.splitlines()
        valid(args[0], "\n".join(line for line in out if not line.startswith('{"code"')))
        valid("error", "\n".join(line for line in out if line.startswith('{"code"')))
    valid("error", result.stderr)
    return result


def lines(result):
    return [json.loads(line) for line in result.stdout.splitlines()]


def planted():
    """Frames 1 to 5 of a sequence, frame 4 missing: noise with NaN, inf and negative samples;
    black; constant; noise without any of them, stored as half floats (widened when read)."""
    rng = np.random.RandomState(7)
    noisy = rng.rand(12, 16, 4).astype(np.float32) * 4
    noisy[0, 0, 0] = np.nan
    noisy[3, 5, 1] = np.inf
    noisy[4, 6, 2] = -np.inf
    noisy[7, 2, 2] = -0.25
    frames = {1: noisy, 2: np.zeros((12, 16, 4), np.float32),
              3: np.full((12, 16, 4), 0.18, np.float32),
              5: rng.rand(12, 16, 4).astype(np.float32)}
    frames[5] = frames[5].astype(np.float16).astype(np.float32)
    for number, pixels in frames.items():
        write_exr(os.path.join(WORK, f"plate.{number}.exr"), pixels, "half" if number == 5 else "float")
    return os.path.join(WORK, "plate.%d.exr"), frames


def same(a, b):
    return (a is None and not np.isfinite(b)) or (a is not None and np.float32(a) == np.float32(b))


def case_stats():
    pattern, frames = planted()
    out = lines(run(["inspect", pattern, "--json", "--src", SOURCE]))
    check([line.get("frame") for line in out[:-1]] == [1, 2, 3, 4, 5], f"frame order {out}")
    check(out[3] == {"frame": 4, "missing": True}, f"missing line {out[3]}")
    for line in out[:-1]:
        number = line["frame"]
        if number not in frames:
            continue
        buf = oiio.ImageBuf(pattern % number)
        stats = oiio.ImageBufAlgo.computePixelStats(buf)
        pixels = frames[number]
        for c, name in enumerate("RGBA"):
            got = line["stats"][name]
            for member, theirs in (("min", stats.min), ("max", stats.max), ("mean", stats.avg),
                                   ("stddev", stats.stddev)):
                check(same(got[member], theirs[c]), f"frame {number} {name} {member}: "
                      f"{got[member]} against {theirs[c]}")
            check(got["nan"] == stats.nancount[c], f"frame {number} {name} nan")
            check(got["inf"] == stats.infcount[c], f"frame {number} {name} inf")
            check(got["negative"] == int(np.sum(pixels[:, :, c] < 0)),
                  f"frame {number} {name} negative")
        finite = np.all(np.isfinite(pixels))
        check(line["constant"] == bool(finite and np.all(pixels == pixels[0, 0])),
              f"frame {number} constant")
        check(line["black"] == bool(finite and not np.any(pixels)), f"frame {number} black")
        check(sum(line["exposure"]["stops"]) + line["exposure"]["below"] +
              line["exposure"]["above"] + line["exposure"]["nan"] == 12 * 16,
              f"frame {number} exposure counts every pixel")
    # 0.18 grey in ACEScg is 0.18 of luminance in scene_linear (ACEScg): all in stop 0.
    check(out[2]["exposure"]["stops"][16] == 12 * 16, f"grey frame's exposure {out[2]}")
    check(out[-1]["summary"] == {"frames": 5, "nan": [1], "inf": [1], "negative": [1],
                                 "black": [2], "constant": [2, 3], "missing": [4]},
          f"summary {out[-1]}")


def case_at():
    pattern, frames = planted()
    image = pattern % 5
    points = [(0, 0), (15, 11), (7, 3)]
    words = [w for x, y in points for w in ("--at", f"{x},{y}")]
    line = lines(run(["inspect", image, "--json", "--src", SOURCE] + words))[0]
    config = ocio.Config.CreateFromFile(CONFIG)
    to_linear = config.getProcessor(SOURCE, ocio.ROLE_SCENE_LINEAR).getDefaultCPUProcessor()
    shown = os.path.join(WORK, "shown")
    run(["convert", "--input", image, "--src", SOURCE, "--out-float", shown])
    displayed = oiio.ImageBuf(os.path.join(shown, "frame.0.exr")).get_pixels(oiio.FLOAT)
    for (x, y), got in zip(points, line["at"]):
        pixel = frames[5][y, x]
        check([np.float32(v) for v in got["file"]] == list(pixel), f"file values at {x},{y}")
        linear = to_linear.applyRGB(list(map(float, pixel[:3])))
        check(np.allclose(got["sceneLinear"], linear, rtol=0, atol=1e-6),
              f"scene-linear at {x},{y}: {got['sceneLinear']} against {linear}")
        check([np.float32(v) for v in got["display"]] == list(displayed[y, x, :3]),
              f"display at {x},{y}: {got['display']} against convert's {displayed[y, x, :3]}")
        codes = np.floor(np.clip(displayed[y, x, :3], 0, 1) * 255 + 0.5).astype(int)
        check(got["codes"] == list(codes), f"codes at {x},{y}: {got['codes']} against {codes}")
    histogram = lines(run(["inspect", image, "--json", "--src", SOURCE,
                           "--display-histogram"]))[0]["displayHistogram"]
    codes = np.floor(np.clip(displayed[:, :, :3], 0, 1) * 255 + 0.5).astype(int)
    for c, name in enumerate("RGB"):
        check(histogram[name] == list(np.bincount(codes[:, :, c].ravel(), minlength=256)),
              f"display histogram {name}")


def case_fail_on():
    pattern, _ = planted()
    clean = pattern % 5
    rules = {"nan": 1, "inf": 1, "negative": 1, "black": 2, "constant": 3}
    for rule, frame in rules.items():
        broken = run(["inspect", pattern % frame, "--json", "--src", SOURCE, "--fail-on", rule],
                     status=1)
        error = json.loads(broken.stderr)
        check(error["code"] == "check_failed", f"{rule}: {broken.stderr}")
        check(len(broken.stderr.splitlines()) == 1, f"{rule}: one error line")
        check(lines(broken)[-1].get("summary") is not None, f"{rule}: the summary comes last")
        run(["inspect", clean, "--json", "--src", SOURCE, "--fail-on", rule], status=0)
    everything = "nan,inf,negative,black,constant,missing"
    gap = run(["inspect", pattern, "--json", "--src", SOURCE, "--first", "3", "--last", "5",
               "--fail-on", "missing"], status=1)
    check(json.loads(gap.stderr)["message"] == "A frame of the sequence is missing.",
          f"missing: {gap.stderr}")
    run(["inspect", pattern, "--json", "--src", SOURCE, "--first", "5", "--last", "5",
         "--fail-on", everything], status=0)


def case_list():
    pattern, _ = planted()
    listed = [pattern, os.path.join(WORK, "none.exr"), pattern % 5]
    with open(os.path.join(WORK, "list"), "w") as f:
        f.write("\n".join(listed) + "\n")
    words = ["inspect", "--inputs-from", os.path.join(WORK, "list"), "--json", "--src", SOURCE]
    failed = run(words + ["--fail-on", "nan"], status=3)
    out = lines(failed)
    check(failed.stderr == "", f"list: an input's failure is its answer {failed.stderr!r}")
    alone = lines(run(["inspect", pattern, "--json", "--src", SOURCE]))
    check([{k: v for k, v in line.items() if k != "input"} for line in out[:6]] == alone,
          "the sequence's lines as a run of its own")
    check(all(line.get("input") == pattern for line in out[:6]), "each line names its input")
    check(out[6] == {"code": "input_error", "message": "Cannot open the input file."},
          f"the missing input's answer {out[6]}")
    check([line.get("input") for line in out[7:]] == [pattern % 5] * 2, f"the last input {out[7:]}")
    with open(os.path.join(WORK, "list"), "w") as f:
        f.write(pattern + "\n" + pattern % 5 + "\n")
    broken = run(words + ["--fail-on", "nan"], status=1)
    check(json.loads(broken.stderr)["message"] == "A frame holds NaN values.", broken.stderr)
    # The range applies to every input: the sequence's frame 2 is black, the single file refuses
    # a range, and that refusal's status is the run's.
    ranged = run(words + ["--fail-on", "black", "--first", "2", "--last", "2"], status=2)
    out = lines(ranged)
    check(out[0]["black"] and out[1]["summary"]["black"] == [2], f"ranged sequence {out[:2]}")
    check(out[2]["message"] == "Use a frame range only with a sequence.", f"ranged file {out[2:]}")


def linear_rec709(path):
    config = ocio.Config.CreateFromFile(CONFIG)
    cpu = config.getProcessor(SOURCE, "lin_rec709").getDefaultCPUProcessor()
    pixels = np.ascontiguousarray(oiio.ImageBuf(path).get_pixels(oiio.FLOAT)[:, :, :3])
    cpu.applyRGB(pixels)
    buf = oiio.ImageBuf(oiio.ImageSpec(pixels.shape[1], pixels.shape[0], 3, "float"))
    buf.set_pixels(oiio.ROI(), pixels)
    return buf


def case_compare():
    _, _ = planted()
    rng = np.random.RandomState(3)
    reference = rng.rand(20, 24, 3).astype(np.float32) * 2
    test = reference + (rng.rand(20, 24, 3).astype(np.float32) - 0.5) * 0.1
    for n in (1, 2):
        write_exr(os.path.join(WORK, f"ref.{n}.exr"), reference * n)
        write_exr(os.path.join(WORK, f"test.{n}.exr"), test * n)
    maps = os.path.join(WORK, "maps")
    out = lines(run(["compare", os.path.join(WORK, "ref.%d.exr"),
                     os.path.join(WORK, "test.%d.exr"), "--json", "--src", SOURCE,
                     "--threshold", "0.03", "--out-map", maps]))
    check(len(out) == 3 and "summary" in out[2], f"lines {out}")
    for line in out[:2]:
        n = line["frame"]
        a = linear_rec709(os.path.join(WORK, f"ref.{n}.exr"))
        b = linear_rec709(os.path.join(WORK, f"test.{n}.exr"))
        flip = oiio.ImageBufAlgo.FLIP_diff(a, b)
        spec = flip.spec()
        check(abs(line["flip"]["mean"] - spec.getattribute("FLIP:meanerror")) <= 1e-6,
              f"frame {n} FLIP mean {line['flip']} against {spec.getattribute('FLIP:meanerror')}")
        check(abs(line["flip"]["max"] - spec.getattribute("FLIP:maxerror")) <= 1e-6,
              f"frame {n} FLIP max")
        numeric = oiio.ImageBufAlgo.compare(a, b, 0.03, 0.03)
        check(abs(line["maxAbs"] - numeric.maxerror) <= 1e-6, f"frame {n} maxAbs")
        check(abs(line["psnr"] - numeric.PSNR) <= 1e-4, f"frame {n} psnr")
        check(line["over"] == numeric.nfail, f"frame {n} over {line['over']} {numeric.nfail}")
        check(os.path.exists(os.path.join(maps, f"flip.{n}.png")), f"frame {n} map")
    check(sorted(os.listdir(maps)) == ["flip.1.png", "flip.2.png"], "only the maps stay")
    worst = max(line["flip"]["mean"] for line in out[:2])
    limit = str(worst * 0.99)
    over = run(["compare", os.path.join(WORK, "ref.%d.exr"), os.path.join(WORK, "test.%d.exr"),
                "--json", "--src", SOURCE, "--fail-above", limit], status=1)
    check(json.loads(over.stderr)["code"] == "check_failed", over.stderr)
    run(["compare", os.path.join(WORK, "ref.%d.exr"), os.path.join(WORK, "test.%d.exr"),
         "--json", "--src", SOURCE, "--fail-above", str(worst * 1.01)], status=0)
    displayed = lines(run(["compare", os.path.join(WORK, "ref.1.exr"),
                           os.path.join(WORK, "ref.1.exr"), "--json", "--src", SOURCE,
                           "--displayed"]))[0]
    check(displayed["flip"]["mean"] == 0 and displayed["psnr"] is None, f"same frame {displayed}")


def case_bad_input():
    for args, status in ((["inspect", os.path.join(WORK, "none.exr"), "--json"], 3),
                         (["inspect", os.path.join(WORK, "none.exr"), "--json", "--at", "1"], 2),
                         (["inspect", os.path.join(WORK, "none.exr"), "--json", "--fail-on",
                           "nan,pink"], 2),
                         (["compare", os.path.join(WORK, "none.exr"), "--json"], 2),
                         (["compare", os.path.join(WORK, "a.exr"), os.path.join(WORK, "b.exr"),
                           "--json", "--threshold", "-1"], 2)):
        result = run(args, status)
        check(result.stdout == "" and len(result.stderr.splitlines()) == 1,
              f"{args}: {result.stdout!r} {result.stderr!r}")
    # A failure at the second frame keeps the first frame's line.
    write_exr(os.path.join(WORK, "a.1.exr"), np.zeros((4, 6, 3), np.float32))
    write_exr(os.path.join(WORK, "a.2.exr"), np.zeros((4, 6, 3), np.float32))
    write_exr(os.path.join(WORK, "b.1.exr"), np.ones((4, 6, 3), np.float32))
    write_exr(os.path.join(WORK, "b.2.exr"), np.ones((5, 6, 3), np.float32))
    sizes = run(["compare", os.path.join(WORK, "a.%d.exr"), os.path.join(WORK, "b.%d.exr"),
                 "--json", "--src", SOURCE], 3)
    check([line["frame"] for line in lines(sizes)] == [1], f"the first frame's line {sizes.stdout}")
    check(json.loads(sizes.stderr)["message"] == "Select inputs of the same size.", sizes.stderr)


{"stats": case_stats, "at": case_at, "list": case_list, "fail-on": case_fail_on, "compare": case_compare,
 "bad-input": case_bad_input}[CASE]()
for failure in failures:
    print(failure)
print(f"{CASE}: {held[0] - len(failures)} of {held[0]} checks held")
sys.exit(1 if failures else 0)
