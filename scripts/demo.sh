#!/usr/bin/env bash
# The main job on a built-in sample: builds huecast, generates a short synthetic ACEScg
# sequence, probes it, converts it to YUV on standard output and to display-referred OpenEXR,
# and lays the YUV frames out as a contact sheet. Everything lands in out/demo.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

source scripts/lib/build.sh
./scripts/build-root.sh
build_in_root -q build huecast -- -DHUECAST_WERROR=ON

demo=out/demo
rm -rf "$demo"
mkdir -p "$demo"
# Eight 320x180 half-float frames of a drifting gradient, tagged as ACEScg.
./scripts/in-root.sh bash -c "
    for f in 1 2 3 4 5 6 7 8; do
        t=\$(awk -v f=\$f 'BEGIN { printf \"%.3f\", f / 8 }')
        oiiotool --pattern fill:topleft=0.02,0.02,0.05:topright=\$t,0.4,0.1:bottomleft=0.1,0.6,\$t:bottomright=2.0,1.5,0.8 \
                 320x180 3 -d half --attrib colorInteropID lin_ap1_scene \
                 -o $demo/sample.\$(printf %04d \$f).exr
    done"

# From here on the binary runs straight from the host.
echo "probe:"
build/huecast probe "$demo/sample.%04d.exr" --json
echo "convert to YUV (progress on descriptor 3):"
build/huecast convert --input "$demo/sample.%04d.exr" --size 640x360 --out-yuv - \
    --progress-fd 3 3>&1 >"$demo/sample-640x360.yuv"
echo "wrote $demo/sample-640x360.yuv ($(stat -c %s "$demo/sample-640x360.yuv") bytes," \
     "8 frames of 640x360 I420)"
# Raw YUV carries no colour tags, so the step to RGB is told the matrix and range: BT.709, limited.
thumbnails="scale=320:180:in_color_matrix=bt709:in_range=tv:out_range=pc,format=rgb24"
./scripts/in-root.sh ffmpeg -v error -f rawvideo -pix_fmt yuv420p -s 640x360 \
    -i "$demo/sample-640x360.yuv" -vf "$thumbnails,tile=4x2:margin=8:padding=8" \
    -frames:v 1 -y "$demo/contact-sheet.png"
echo "wrote $demo/contact-sheet.png (the YUV frames as 320x180 thumbnails, 4x2)"
echo "convert to display-referred OpenEXR:"
build/huecast convert --input "$demo/sample.%04d.exr" --out-float "$demo/display"
ls "$demo/display"
