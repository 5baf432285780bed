#!/usr/bin/env bash
# The measuring half of bench/rgb.sh, run inside the library root.
set -euo pipefail
huecast=$PWD/$1 rounds=$2 cpus=$3
work=$(mktemp -d /tmp/huecast-rgb-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
pin=()
if [[ -n $cpus ]]; then pin=(taskset -c "$cpus"); fi
frames=24
source bench/lib/sequence.sh

# Half-float ACES2065-1 plates (the image library's default compression), so that the conversion
# to ACEScg is a real one.
plates() { make_scene_plates "$1" "$2" "$frames" lin_ap0_scene; }

echo "## $frames frames of half-float OpenEXR to raw frames on standard output, median of $rounds rounds taken in turn"
echo
echo "CPUs: $(nproc)${cpus:+ (taskset $cpus)}; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)"
echo
for size in 1920x1080 3840x2160; do
    plates "$work/$size" "$size"
    input=$work/$size/plate.%04d.exr
    echo "### $size"
    echo
    python3 bench/lib/paired.py "$rounds" \
        "ffmpeg to gbrpf32le" -- "${pin[@]}" ffmpeg -v error -i "$input" \
            -f rawvideo -pix_fmt gbrpf32le - \
        "huecast to rgbaf16le, --to-colorspace ACEScg" -- "${pin[@]}" "$huecast" convert \
            --input "$input" --src ACES2065-1 --to-colorspace ACEScg --out-rgb - \
        "huecast to gbrpf32le, --to-colorspace ACEScg" -- "${pin[@]}" "$huecast" convert \
            --input "$input" --src ACES2065-1 --to-colorspace ACEScg --out-rgb - \
            --rgb-format gbrpf32le |
        awk -v frames="$frames" -F' [|] ' '
            NR == 1 { print $0 " frames per second |"; next }
            NR == 2 { print $0 "---|"; next }
            /^[|]/ { printf "%s %.1f |\n", $0, frames / $2; next }
            { print }'
    rm -r "${work:?}/$size"
done
