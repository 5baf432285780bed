#!/usr/bin/env bash
# The measuring half of bench/preview.sh, run inside the library root.
set -euo pipefail
huecast=$PWD/$1 rounds=$2 cpus=$3
work=$(mktemp -d /tmp/huecast-preview-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
source bench/lib/sequence.sh
pin=()
if [[ -n $cpus ]]; then pin=(taskset -c "$cpus"); fi

# 24 frames of 1080p scene-like light with a grain of their own.
make_scene_plates "$work" 1920x1080 24 lin_ap1_scene
plates=$work/plate.%04d.exr
first=$work/plate.0001.exr
view=("--src" "ACEScg")
pq=("--display" "Rec.2100-PQ - Display" "--yuv-format" "yuv420p10le")

# The hand-built chain: a shaper into ACEScct and a 65-point cube from it, baked by the library's
# own baker, applied by ffmpeg.
config=ocio://studio-config-latest
display="Rec.1886 Rec.709 - Display"
sdr="ACES 2.0 - SDR 100 nits (Rec.709)"
ociobakelut --iconfig "$config" --inputspace ACEScg --shaperspace ACEScct --outputspace ACEScct \
    --format resolve_cube --shapersize 65536 --cubesize 65536 "$work/shaper.cube" >/dev/null
ociobakelut --iconfig "$config" --inputspace ACEScct --displayview "$display" "$sdr" \
    --format resolve_cube --cubesize 65 "$work/view.cube" >/dev/null
chain="lut1d=file=$work/shaper.cube,lut3d=file=$work/view.cube:interp=tetrahedral"

echo "## 24 frames of 1080p, exact against preview, median of $rounds rounds taken in turn"
echo
echo "CPUs: $(nproc)${cpus:+ (taskset $cpus)}; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)"
echo
python3 bench/lib/preview.py "$rounds" \
    "exact to 8-bit YUV" -- "${pin[@]}" "$huecast" convert --input "$plates" "${view[@]}" \
        --out-yuv - --progress-fd 3 \
    "preview to 8-bit YUV" -- "${pin[@]}" "$huecast" convert --input "$plates" "${view[@]}" \
        --out-yuv - --progress-fd 3 --precision preview \
    "preview, 129-point LUT, to 8-bit YUV" -- "${pin[@]}" "$huecast" convert --input "$plates" \
        "${view[@]}" --out-yuv - --progress-fd 3 --precision preview --lut-size 129 \
    "ociobakelut + ffmpeg lut1d/lut3d to 8-bit YUV" -- "${pin[@]}" ffmpeg -v error \
        -i "$plates" -vf "$chain,scale=out_color_matrix=bt709:out_range=tv" \
        -pix_fmt yuv420p -f rawvideo - \
    "exact to 10-bit PQ" -- "${pin[@]}" "$huecast" convert --input "$plates" "${view[@]}" \
        "${pq[@]}" --out-yuv - --progress-fd 3 \
    "preview to 10-bit PQ" -- "${pin[@]}" "$huecast" convert --input "$plates" "${view[@]}" \
        "${pq[@]}" --out-yuv - --progress-fd 3 --precision preview \
    "exact to OpenEXR" -- "${pin[@]}" "$huecast" convert --input "$plates" "${view[@]}" \
        --out-float "$work/timed" --progress-fd 3 \
    "preview to OpenEXR" -- "${pin[@]}" "$huecast" convert --input "$plates" "${view[@]}" \
        --out-float "$work/timed" --progress-fd 3 --precision preview \
    "exact, one 1080p frame to a 320x180 thumbnail" -- "${pin[@]}" "$huecast" convert \
        --input "$first" "${view[@]}" --size 320x180 --out-yuv - --progress-fd 3 \
    "preview, one 1080p frame to a 320x180 thumbnail" -- "${pin[@]}" "$huecast" convert \
        --input "$first" "${view[@]}" --size 320x180 --out-yuv - --progress-fd 3 \
        --precision preview

echo "## The first progress line of one 1080p frame to YUV: through a spare against cold"
echo
"${pin[@]}" python3 bench/lib/standby.py "$huecast" "$rounds" \
    "exact" progress -- convert --input "$first" --out-yuv - --progress-fd '{progress}' \
    "preview" progress -- convert --input "$first" --out-yuv - --progress-fd '{progress}' \
        --precision preview \
    "preview, 320x180 thumbnail, to the end" exit -- convert --input "$first" --size 320x180 \
        --out-yuv - --precision preview |
    sed '/^| a waiting spare/,$d'

echo "## Error against the exact view on the same 24 frames, in codes"
echo
echo "Each channel of each pixel, from the float OpenEXR output of each (ffmpeg's: its float RGB),"
echo "clipped to 0..1 and rounded to codes; read by ffmpeg and compared by bench/lib/codes.py."
echo
"$huecast" convert --input "$plates" "${view[@]}" --out-float "$work/exact" >/dev/null
"$huecast" convert --input "$plates" "${view[@]}" --out-float "$work/preview" --precision preview \
    --progress-fd 3 3>"$work/preview.progress" >/dev/null
"$huecast" convert --input "$plates" "${view[@]}" --out-float "$work/preview129" \
    --precision preview --lut-size 129 >/dev/null
"$huecast" convert --input "$plates" "${view[@]}" --display "Rec.2100-PQ - Display" \
    --out-float "$work/exact-pq" >/dev/null
"$huecast" convert --input "$plates" "${view[@]}" --display "Rec.2100-PQ - Display" \
    --out-float "$work/preview-pq" --precision preview >/dev/null
rgb() { ffmpeg -v error -start_number 1 -i "$1" "${@:2}" -f rawvideo -pix_fmt gbrpf32le -; }
rgb "$work/exact/frame.%d.exr" >"$work/exact.rgb"
rgb "$work/preview/frame.%d.exr" >"$work/preview.rgb"
rgb "$work/preview129/frame.%d.exr" >"$work/preview129.rgb"
rgb "$work/exact-pq/frame.%d.exr" >"$work/exact-pq.rgb"
rgb "$work/preview-pq/frame.%d.exr" >"$work/preview-pq.rgb"
rgb "$plates" -vf "$chain" >"$work/chain.rgb"
echo "| against exact | bits | p50 | p99 | p99.9 | max |"
echo "|---|---|---|---|---|---|"
python3 bench/lib/codes.py "preview, 65" 8 "$work/exact.rgb" "$work/preview.rgb"
python3 bench/lib/codes.py "preview, 129" 8 "$work/exact.rgb" "$work/preview129.rgb"
python3 bench/lib/codes.py "ociobakelut + ffmpeg, 65" 8 "$work/exact.rgb" "$work/chain.rgb"
python3 bench/lib/codes.py "preview, 65, PQ" 10 "$work/exact-pq.rgb" "$work/preview-pq.rgb"
echo
echo "The preview's own first progress line (the error on bake's sample set):"
echo
echo '```'
head -1 "$work/preview.progress"
echo '```'
