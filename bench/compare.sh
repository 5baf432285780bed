#!/usr/bin/env bash
# Before/after benchmark: builds huecast at an older commit (default: the parent of HEAD) next to
# the work tree's build, and prints per workload, on the same frames and in one run, wall and CPU
# seconds per frame, cores kept busy (CPU / wall) and peak memory of both.
# Usage: bench/compare.sh [OLD-COMMIT] [FRAMES-1080P] [FRAMES-4K]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib/build.sh
old=$(git rev-parse --verify "${1:-HEAD~1}^{commit}")
./scripts/build-root.sh

source bench/lib/old-build.sh
build_old_and_new "$old"
exec ./scripts/in-root.sh bash bench/compare-inner.sh build-old/build/huecast build/huecast \
    "${2:-24}" "${3:-8}"
