#!/usr/bin/env bash
# Benchmark: median seconds per frame of convert (YUV, EXR, resize) on noisy 1080p half-float
# sequences, the same work done by oiiotool, and peak memory for 10- and 100-frame runs.
# Usage: bench/run.sh [frames-for-timing]   (builds first; runs inside the library root)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ROOT=${HUECAST_ROOT:-/opt/huecast-root}
./scripts/build-root.sh
./scripts/in-root.sh bash -c "cmake -S . -B build -G Ninja -DHUECAST_WERROR=ON -DHUECAST_ROOT='$ROOT' >/dev/null &&
                              cmake --build build --target huecast >/dev/null"
exec ./scripts/in-root.sh bash bench/inner.sh "${1:-20}"
