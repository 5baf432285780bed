#!/usr/bin/env bash
# The measuring half of bench/inspect.sh, run inside the library root.
set -euo pipefail
frames=$1 rounds=$2
bin=$PWD/build/huecast
work=$(mktemp -d /tmp/huecast-inspect-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
source bench/lib/sequence.sh

make_sequence "$work/plates" 1920x1080 "$frames"
plates=$work/plates/plate.%04d.exr
echo "frames: $frames of 1920x1080 half-float OpenEXR; cores: $(nproc); rounds: $rounds"

read_label="read only (convert --out-rgb - --to-colorspace ACEScg, the source's own space)"
# shellcheck disable=SC2016 # the loop's words are the inner shell's
rows=(
    "oiiotool --stats, once per frame" --
    bash -c 'for f in "$1"/plate.*.exr; do oiiotool --stats "$f"; done' _ "$work/plates"
    "inspect" -- "$bin" inspect "$plates" --json
    "inspect --at 960,540 --display-histogram" --
    "$bin" inspect "$plates" --json --at "960,540" --display-histogram
    "$read_label" --
    "$bin" convert --input "$plates" --to-colorspace ACEScg --out-rgb - --rgb-format rgbf32le
    "read only (the image library's Python bindings, one process)" --
    python3 -c '
import glob, sys
import OpenImageIO as oiio
for path in sorted(glob.glob(sys.argv[1] + "/plate.*.exr")):
    oiio.ImageBuf(path).read(force=True, convert=oiio.FLOAT)
' "$work/plates"
)
table=$(python3 bench/lib/paired.py "$rounds" "${rows[@]}")
echo "$table"
# | label | seconds | ratio |: the median of a row by its label.
median() { awk -F ' [|] ' -v label="$1" '$1 == "| " label { print $2 }' <<<"$table"; }
awk -v inspect="$(median inspect)" -v readOnly="$(median "$read_label")" 'BEGIN {
    printf "inspect / read only: %.2f (target at most 1.3)\n", inspect / readOnly }'
