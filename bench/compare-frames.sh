#!/usr/bin/env bash
# Benchmark: compare's HDR FLIP over two sequences against the image library's own tool run once
# per pair, and against the same FLIP computed in one process by the library's Python bindings,
# paired in one run on the same frames.
# Usage: bench/compare-frames.sh [FRAMES] [ROUNDS]   (default 24 pairs of 1080p, 5 rounds;
# builds huecast first; runs inside the library root, which must exist)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib/build.sh
build_in_root -q build huecast -- -DHUECAST_WERROR=ON
exec ./scripts/in-root.sh bash bench/compare-frames-inner.sh "${1:-24}" "${2:-5}"
