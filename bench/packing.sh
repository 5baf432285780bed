#!/usr/bin/env bash
# Benchmark: a sequence converted as JOBS chunk jobs at once on this machine, each confined to its
# share of the CPUs as a farm's scheduler confines them, against one job over the whole range;
# also the chunks with no CPU sets, and the confined chunks on a node that claims 64 processors
# (with OLD-COMMIT, also as that commit's huecast ran them). Prints wall and CPU seconds, frames
# per second, the most threads any job had at once, and whether the joined chunks equal one run.
# Usage: bench/packing.sh [FRAMES] [JOBS] [OLD-COMMIT] [ROUNDS]
#        (defaults: 24, the number of CPUs, none, 3; each figure is the median of ROUNDS)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib/root.sh
ROOT=$HUECAST_ROOT
source scripts/lib/build.sh
./scripts/build-root.sh
old=""
if [[ -n "${3:-}" ]]; then
    commit=$(git rev-parse --verify "$3^{commit}")
    source bench/lib/old-build.sh
    build_old "$commit" "$ROOT"
    echo "old: $(git log -1 --format='%h %s' "$commit")"
    old=build-old/build/huecast
fi
build_in_root -q build huecast huecast_thread_census -- -DHUECAST_WERROR=ON
exec ./scripts/in-root.sh bash bench/packing-inner.sh "${1:-24}" "${2:-$(nproc)}" "${4:-3}" "$old"
