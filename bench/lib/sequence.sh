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

# make_scene_plates DIR WxH COUNT INTEROP-ID: half-float plates of scene-like light with
# highlights up to a few hundred (bench/lib/scene_plate.py), each with a grain of its own,
# DIR/plate.0001.exr onwards, tagged with the colour interop id.
make_scene_plates() {
    local dir=$1 size=$2 count=$3 id=$4
    mkdir -p "$dir"
    python3 bench/lib/scene_plate.py "${size%x*}" "${size#*x}" >"$dir/base.pfm"
    for ((f = 1; f <= count; f++)); do
        oiiotool "$dir/base.pfm" --pattern noise:type=gaussian:mean=1:stddev=0.04:seed=$f "$size" 3 \
            --mul -d half --attrib colorInteropID "$id" -o "$dir/plate.$(printf %04d "$f").exr" \
            >/dev/null
    done
    rm "$dir/base.pfm"
}
