#!/usr/bin/env bash
# Benchmark: convert --precision preview against exact on the same frames, in one run and taking
# turns, for speed and error; the first frame through a spare; and the chain integrators build by
# hand (the colour library's ociobakelut, then ffmpeg's lut1d and lut3d) on the same frames.
# Usage: bench/preview.sh [ROUNDS] [CPUS]   (defaults 5 and every CPU; CPUS: a taskset list such as
# 0,1; runs inside the library root, which must exist)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib/build.sh
build_in_root -q build huecast -- -DHUECAST_WERROR=ON
echo "huecast: work tree at $(git log -1 --format='%h' HEAD)$(git diff --quiet HEAD -- src || echo ' with changes')"
exec ./scripts/in-root.sh bash bench/preview-inner.sh build/huecast "${1:-5}" "${2:-}"
