#!/usr/bin/env bash
# Benchmark: convert --out-rgb - (rgbaf16le, --to-colorspace ACEScg) against ffmpeg decoding the
# same half-float OpenEXR files to raw gbrpf32le, paired in one run and taking turns, at 1080p
# and at 4K; frames per second for each.
# Usage: bench/rgb.sh [ROUNDS] [CPUS]   (defaults 5 and every CPU; CPUS: a taskset list such as
# 0,1; runs inside the library root, which must exist)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib/build.sh
build_in_root -q build huecast -- -DHUECAST_WERROR=ON
echo "huecast: work tree at $(git log -1 --format='%h' HEAD)$(git diff --quiet HEAD -- src || echo ' with changes')"
exec ./scripts/in-root.sh bash bench/rgb-inner.sh build/huecast "${1:-5}" "${2:-}"
