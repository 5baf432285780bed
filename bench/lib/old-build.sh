# shellcheck shell=bash
# Sourced by the before/after benchmarks, on the host, from the repository's top.
# The old commit's tree is built the work tree's way: it may predate scripts/lib/build.sh.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/build.sh"

# build_old COMMIT ROOT: builds huecast at COMMIT into build-old/build (the commit's tree lives
# under build-old/, ignored, so the root sees it at the same path).
build_old() {
    local old=$1 root=$2 tree=build-old/tree
    if [[ ! -d "$tree" ]] || [[ "$(git -C "$tree" rev-parse HEAD 2>/dev/null)" != "$old" ]]; then
        git worktree remove --force "$tree" 2>/dev/null || rm -rf "$tree"
        git worktree prune
        git worktree add --detach "$tree" "$old" >/dev/null
    fi
    HUECAST_ROOT=$root build_in_root -q -s "$tree" build-old/build huecast -- -DBUILD_TESTING=OFF
}

# build_old_and_new COMMIT: build_old in the library root, the work tree into build, and a line
# naming each build.
build_old_and_new() {
    local old=$1
    source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/root.sh"
    build_old "$old" "$HUECAST_ROOT"
    build_in_root -q build huecast -- -DHUECAST_WERROR=ON
    echo "old: $(git log -1 --format='%h %s' "$old")"
    echo "new: work tree at $(git log -1 --format='%h' HEAD)$(git diff --quiet HEAD -- src CMakeLists.txt || echo ' with changes')"
}
