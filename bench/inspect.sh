#!/usr/bin/env bash
# Benchmark: inspect over a sequence against the image library's own statistics tool run once
# per frame, and against only reading the same frames, paired in one run on the same frames.
# Usage: bench/inspect.sh [FRAMES] [ROUNDS]   (default 24 frames of 1080p, 5 rounds; builds
# huecast first; runs inside the library root, which must exist)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib/build.sh
build_in_root -q build huecast -- -DHUECAST_WERROR=ON
exec ./scripts/in-root.sh bash bench/inspect-inner.sh "${1:-24}" "${2:-5}"
