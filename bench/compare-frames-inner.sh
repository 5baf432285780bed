#!/usr/bin/env bash
# The measuring half of bench/compare-frames.sh, run inside the library root.
set -euo pipefail
frames=$1 rounds=$2
bin=$PWD/build/huecast
work=$(mktemp -d /tmp/huecast-compare-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
source bench/lib/sequence.sh

# Two versions of a render: the second the first with a little more noise. Both are read as
# linear Rec.709, FLIP's own space, so that every row computes the same FLIP.
make_sequence "$work/a" 1920x1080 "$frames"
mkdir -p "$work/b"
for f in "$work"/a/plate.*.exr; do
    oiiotool "$f" --pattern noise:type=gaussian:mean=0:stddev=0.01:seed=9 1920x1080 3 --add \
        -d half -o "$work/b/$(basename "$f")"
done
echo "pairs: $frames of 1920x1080 half-float OpenEXR; cores: $(nproc); rounds: $rounds"

# shellcheck disable=SC2016 # the loop's words are the inner shell's
python3 bench/lib/paired.py "$rounds" \
    "oiiotool --flipdiff, once per pair" -- \
    bash -c 'for f in "$1"/plate.*.exr; do
                 oiiotool "$f" "$2/${f##*/}" --flipdiff -o "$3/map.exr"
             done' _ "$work/a" "$work/b" "$work" \
    "FLIP in one process (Python bindings)" -- \
    python3 -c '
import glob, os, sys
import OpenImageIO as oiio
for a in sorted(glob.glob(sys.argv[1] + "/plate.*.exr")):
    m = oiio.ImageBufAlgo.FLIP_diff(oiio.ImageBuf(a), oiio.ImageBuf(sys.argv[2] + "/" + os.path.basename(a)))
    print(m.spec().getattribute("FLIP:meanerror"))
' "$work/a" "$work/b" \
    "compare" -- \
    "$bin" compare "$work/a/plate.%04d.exr" "$work/b/plate.%04d.exr" --json \
    --src "Linear Rec.709 (sRGB)"
