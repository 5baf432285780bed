#!/usr/bin/env bash
# Same-bytes check: builds huecast at an older commit (default: the parent of HEAD) beside the work
# tree, runs one fixed list of jobs (probe, config, convert and bake lines, progress, LUT files,
# error lines, jobs through a spare) with both on the same small fixtures at the same paths, and
# compares every byte each run writes: exit status, standard output, standard error, progress
# lines and every file.
# Prints one line per job and exits 1 when any job differs.
# Usage: bench/same-bytes.sh [OLD-COMMIT]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
old=$(git rev-parse --verify "${1:-HEAD~1}^{commit}")
./scripts/build-root.sh

source bench/lib/old-build.sh
build_old_and_new "$old"
exec ./scripts/in-root.sh bash bench/same-bytes-inner.sh build-old/build/huecast build/huecast
