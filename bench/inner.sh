#!/usr/bin/env bash
# The measuring half of bench/run.sh, run inside the library root.
set -euo pipefail
frames=$1
bin=$PWD/build/huecast
work=$(mktemp -d /tmp/huecast-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
display="Rec.1886 Rec.709 - Display"
view="ACES 2.0 - SDR 100 nits (Rec.709)"

# Noisy plates: grain around a mid-grey ramp, different per frame, stored as half float.
make_sequence() {
    local dir=$1 count=$2
    mkdir -p "$dir"
    oiiotool --pattern noise:type=gaussian:mean=0.18:stddev=0.08:seed=1 1920x1080 3 -d half \
        -o "$dir/base.exr" >/dev/null
    for ((f = 1; f <= count; f++)); do
        if ((f <= 10)); then
            oiiotool "$dir/base.exr" --pattern noise:type=gaussian:mean=0:stddev=0.03:seed=$f 1920x1080 3 \
                --add -d half --attrib colorInteropID lin_ap1_scene \
                -o "$dir/plate.$(printf %04d "$f").exr"
        else # reuse the first ten frames' content; only the run length matters here
            cp "$dir/plate.$(printf %04d $(((f - 1) % 10 + 1))).exr" "$dir/plate.$(printf %04d "$f").exr"
        fi
    done
    rm "$dir/base.exr"
}

# Median of the gaps between consecutive progress lines (frame 1 counts from the start).
median_per_frame() {
    local start=$1
    awk -v s="$start" 'BEGIN { p = s } { print ($1 - p) / 1e9; p = $1 }' | sort -g |
        awk '{ d[NR] = $1 } END { print (NR % 2) ? d[(NR + 1) / 2] : (d[NR / 2] + d[NR / 2 + 1]) / 2 }'
}

timed_convert() { # prints median seconds per frame
    local start
    start=$(date +%s%N)
    "$bin" convert "$@" --progress-fd 3 3> >(while read -r _; do date +%s%N; done >"$work/stamps") \
        >"$work/out.yuv"
    sleep 0.2
    median_per_frame "$start" <"$work/stamps"
}

timed_oiiotool() { # whole run divided by frames
    local start end
    start=$(date +%s%N)
    oiiotool "$@" >/dev/null
    end=$(date +%s%N)
    awk -v a="$start" -v b="$end" -v n="$frames" 'BEGIN { print (b - a) / 1e9 / n }'
}

echo "generating $frames noisy 1920x1080 half-float frames..."
make_sequence "$work/seq" "$frames"
seq="$work/seq/plate.%04d.exr"
mkdir -p "$work/o"

yuv=$(timed_convert --input "$seq" --out-yuv -)
exr=$(timed_convert --input "$seq" --out-float "$work/exr")
rsz=$(timed_convert --input "$seq" --size 1280x720 --out-yuv -)

common=(--colorconfig ocio://studio-config-latest --frames "1-$frames" "$work/seq/plate.#.exr")
o_yuv=$(timed_oiiotool "${common[@]}" --ociodisplay "$display" "$view" -d uint8 -o "$work/o/o.#.tif")
o_exr=$(timed_oiiotool "${common[@]}" --ociodisplay "$display" "$view" -d float -o "$work/o/e.#.exr")
o_rsz=$(timed_oiiotool "${common[@]}" --resize 1280x720 --ociodisplay "$display" "$view" -d uint8 \
    -o "$work/o/r.#.tif")

printf '\n%-34s %12s %12s %8s\n' "median seconds per frame" "huecast" "oiiotool" "ratio"
row() { awk -v n="$1" -v a="$2" -v b="$3" 'BEGIN { printf "%-34s %12.4f %12.4f %8.2f\n", n, a, b, a / b }'; }
row "convert to YUV (oiiotool: 8-bit TIFF)" "$yuv" "$o_yuv"
row "convert to float EXR" "$exr" "$o_exr"
row "convert with resize to 1280x720" "$rsz" "$o_rsz"

echo
echo "peak memory (max resident set, MiB):"
make_sequence "$work/long" 100
for n in 10 100; do
    kib=$( { /usr/bin/time -f %M "$bin" convert --input "$work/long/plate.%04d.exr" --first 1 --last "$n" \
        --out-yuv - >/dev/null; } 2>&1 )
    kib_r=$( { /usr/bin/time -f %M "$bin" convert --input "$work/long/plate.%04d.exr" --first 1 --last "$n" \
        --size 3840x2160 --out-yuv - >/dev/null; } 2>&1 )
    awk -v n="$n" -v a="$kib" -v b="$kib_r" \
        'BEGIN { printf "  %3d frames: %7.1f to YUV, %7.1f with a resize to 3840x2160\n", n, a / 1024, b / 1024 }'
done
