# shellcheck shell=bash
# Sourced by the benchmarks, inside the library root.

# make_sequence DIR WxH COUNT: noisy half-float plates around a mid-grey, every frame different,
# DIR/plate.0001.exr onwards.
make_sequence() {
    local dir=$1 size=$2 count=$3
    mkdir -p "$dir"
    oiiotool --pattern noise:type=gaussian:mean=0.18:stddev=0.08:seed=1 "$size" 3 -d half \
        -o "$dir/base.exr" >/dev/null
    for ((f = 1; f <= count; f++)); do
        oiiotool "$dir/base.exr" --pattern noise:type=gaussian:mean=0:stddev=0.03:seed=$f "$size" 3 \
            --add -d half --attrib colorInteropID lin_ap1_scene -o "$dir/plate.$(printf %04d "$f").exr"
    done
    rm "$dir/base.exr"
}
