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

# shellcheck disable=SC2016 # the loop's words are the inner shell's
rows=(
    "oiiotool --stats, once per frame" --
    bash -c 'for f in "$1"/plate.*.exr; do oiiotool --stats "$f"; done' _ "$work/plates"
    "inspect" -- "$bin" inspect "$plates" --json
    "inspect --at 960,540 --display-histogram" --
    "$bin" inspect "$plates" --json --at "960,540" --display-histogram
    "read only (the image library's Python bindings, one process)" --
    python3 -c '
import glob, sys
import OpenImageIO as oiio
for path in sorted(glob.glob(sys.argv[1] + "/plate.*.exr")):
    oiio.ImageBuf(path).read(force=True, convert=oiio.FLOAT)
' "$work/plates"
)
# Only reading the frames: convert writing them back in their own space, where it can.
if "$bin" convert --input "$plates" --src ACEScg --to-colorspace ACEScg --out-rgb "$work/rgb" \
    --first 1 --last 1 >/dev/null 2>&1; then
    rows+=("read only (convert --out-rgb --to-colorspace ACEScg)" --
        "$bin" convert --input "$plates" --src ACEScg --to-colorspace ACEScg --out-rgb "$work/rgb")
else
    echo "read only: this build's convert has no --out-rgb/--to-colorspace; row left out"
fi
python3 bench/lib/paired.py "$rounds" "${rows[@]}"
