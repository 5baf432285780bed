#!/usr/bin/env bash
# The measuring half of bench/standby.sh, run inside the library root.
set -euo pipefail
old=$PWD/$1 new=$PWD/$2 rounds=$3
work=$(mktemp -d /tmp/huecast-standby-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
source bench/lib/sequence.sh

make_sequence "$work/seq" 1920x1080 1
exr=$work/seq/plate.0001.exr

echo "## Standby against cold"
echo
python3 bench/lib/standby.py "$new" "$rounds" \
    "probe line of one 1080p OpenEXR" line -- probe "$exr" --json \
    "config line" line -- config --json \
    "first progress line, one 1080p frame to YUV" progress -- \
        convert --input "$exr" --out-yuv - --progress-fd '{progress}' \
    "first progress line of a preview of it" progress -- \
        convert --input "$exr" --precision preview --out-yuv - --progress-fd '{progress}' \
    "a 320x180 thumbnail of it, to the end" exit -- \
        convert --input "$exr" --size 320x180 --out-yuv -

echo "## Where a cold start goes"
echo
bash bench/lib/cold-start.sh "$old" "$new" "$exr" "$rounds"
