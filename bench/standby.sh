#!/usr/bin/env bash
# Benchmark: jobs handed to a waiting spare (huecast --standby) against the same jobs started
# cold, and what a waiting spare costs; then where a cold start goes, this huecast against an
# older commit's (default: the parent of HEAD) and the colour library's own checker.
# Usage: bench/standby.sh [OLD-COMMIT] [ROUNDS]   (defaults HEAD~1 and 15; runs inside the library
# root, which must exist)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
old=$(git rev-parse --verify "${1:-HEAD~1}^{commit}")
source bench/lib/old-build.sh
build_old_and_new "$old"
exec ./scripts/in-root.sh bash bench/standby-inner.sh build-old/build/huecast build/huecast \
    "${2:-15}"
