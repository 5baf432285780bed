#!/usr/bin/env bash
# Before/after benchmark: builds huecast at an older commit (default: the parent of HEAD) next to
# the work tree's build, and prints per workload, on the same frames and in one run, wall and CPU
# seconds per frame, cores kept busy (CPU / wall) and peak memory of both.
# Usage: bench/compare.sh [OLD-COMMIT] [FRAMES-1080P] [FRAMES-4K]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ROOT=${HUECAST_ROOT:-/opt/huecast-root}
old=$(git rev-parse --verify "${1:-HEAD~1}^{commit}")
./scripts/build-root.sh

# The old commit's tree lives under build-old/ (ignored), so the root sees it at the same path.
tree=build-old/tree
if [[ ! -d "$tree" ]] || [[ "$(git -C "$tree" rev-parse HEAD 2>/dev/null)" != "$old" ]]; then
    git worktree remove --force "$tree" 2>/dev/null || rm -rf "$tree"
    git worktree prune
    git worktree add --detach "$tree" "$old" >/dev/null
fi
./scripts/in-root.sh bash -c "
    set -e
    cmake -S '$tree' -B build-old/build -G Ninja -DHUECAST_ROOT='$ROOT' -DBUILD_TESTING=OFF >/dev/null
    cmake --build build-old/build --target huecast >/dev/null
    cmake -S . -B build -G Ninja -DHUECAST_WERROR=ON -DHUECAST_ROOT='$ROOT' >/dev/null
    cmake --build build --target huecast >/dev/null"
echo "old: $(git log -1 --format='%h %s' "$old")"
echo "new: work tree at $(git log -1 --format='%h' HEAD)$(git diff --quiet HEAD -- src || echo ' with changes')"
exec ./scripts/in-root.sh bash bench/compare-inner.sh build-old/build/huecast build/huecast \
    "${2:-24}" "${3:-8}"
