#!/usr/bin/env bash
# Benchmark: median seconds per frame of convert (YUV, EXR, resize) on noisy 1080p half-float
# sequences, the same work done by oiiotool, and peak memory for 10- and 100-frame runs.
# Usage: bench/run.sh [frames-for-timing]   (builds first; runs inside the library root)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib/build.sh
./scripts/build-root.sh
build_in_root -q build huecast -- -DHUECAST_WERROR=ON
exec ./scripts/in-root.sh bash bench/inner.sh "${1:-20}"
