#!/usr/bin/env bash
# The measuring half of bench/commands.sh, run inside the library root.
set -euo pipefail
rounds=$1 frames=$2
bin=$PWD/build/huecast
work=$(mktemp -d /tmp/huecast-commands-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
source bench/lib/sequence.sh

make_sequence "$work/seq" 1920x1080 "$frames"
last=$(printf %04d "$frames")
pq=(--display 'Rec.2100-PQ - Display' --view 'ACES 2.0 - HDR 1000 nits (P3 D65)')

# Each row: a label, then the command. Rows of a group run in turn, round after round, so that a
# busier moment of the machine falls on every row alike; the median of the rounds is printed.
python3 bench/lib/paired.py "$rounds" \
    "probe of one OpenEXR file" -- "$bin" probe "$work/seq/plate.0001.exr" --json \
    "config --json" -- "$bin" config --json \
    "config --json --check" -- "$bin" config --json --check \
    "config --json --check on one CPU" -- taskset -c 0 "$bin" config --json --check \
    "ociocheck" -- ociocheck --iconfig ocio://studio-config-latest
python3 bench/lib/paired.py 3 \
    "$frames frames 1080p to 8-bit YUV (PQ display)" -- \
        "$bin" convert --input "$work/seq/plate.%04d.exr" "${pq[@]}" --out-yuv - \
    "$frames frames 1080p to yuv420p10le (PQ display)" -- \
        "$bin" convert --input "$work/seq/plate.%04d.exr" "${pq[@]}" --yuv-format yuv420p10le \
        --out-yuv - \
    "$frames frames 1080p to p010le (PQ display)" -- \
        "$bin" convert --input "$work/seq/plate.%04d.exr" "${pq[@]}" --yuv-format p010le \
        --out-yuv -
echo "(sequence: plate.0001.exr to plate.$last.exr, noisy half-float 1920x1080)"
