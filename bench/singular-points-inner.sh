#!/usr/bin/env bash
# The measuring half of bench/singular-points.sh, run inside the library root.
set -euo pipefail
old=$PWD/$1 new=$PWD/$2 rounds=$3
work=$(mktemp -d /tmp/huecast-singular-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
source bench/lib/sequence.sh

echo "## Black outputs on the grid"
echo
python3 bench/lib/singular_scan.py "$old" "$new" "$work"

# 24 frames of 1080p scene-like light with highlights up to a few hundred.
make_scene_plates "$work" 1920x1080 24 lin_ap1_scene
echo "## What the guard costs: 24 frames of 1080p, exact to 8-bit YUV"
echo
python3 bench/lib/paired.py "$rounds" \
    "before the guard" -- "$old" convert --input "$work/plate.%04d.exr" --out-yuv - \
    "with the guard" -- "$new" convert --input "$work/plate.%04d.exr" --out-yuv - \
    "before the guard, again (the noise)" -- "$old" convert --input "$work/plate.%04d.exr" \
        --out-yuv -
