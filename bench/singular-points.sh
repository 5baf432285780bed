#!/usr/bin/env bash
# Benchmark: the colour library's singular points (bright scene colours its CPU processor sends to
# exactly black through the ACES 2.0 SDR views) on a grid of over a million colours from 1 to 400,
# counted through the library's own processor and through convert, exact and preview; then what
# the guard costs: exact convert of the same frames at an older commit (before the guard) and now,
# taking turns.
# Usage: bench/singular-points.sh [OLD-COMMIT] [ROUNDS]   (defaults: HEAD~1 and 5; runs inside the
# library root, which must exist)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
old=$(git rev-parse --verify "${1:-HEAD~1}^{commit}")
source bench/lib/old-build.sh
build_old_and_new "$old"
exec ./scripts/in-root.sh bash bench/singular-points-inner.sh build-old/build/huecast build/huecast \
    "${2:-5}"
