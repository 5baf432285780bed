# Sourced by the before/after benchmarks, on the host, from the repository's top.

# build_old COMMIT ROOT: builds huecast at COMMIT into build-old/build (the commit's tree lives
# under build-old/, ignored, so the root sees it at the same path).
build_old() {
    local old=$1 root=$2 tree=build-old/tree
    if [[ ! -d "$tree" ]] || [[ "$(git -C "$tree" rev-parse HEAD 2>/dev/null)" != "$old" ]]; then
        git worktree remove --force "$tree" 2>/dev/null || rm -rf "$tree"
        git worktree prune
        git worktree add --detach "$tree" "$old" >/dev/null
    fi
    ./scripts/in-root.sh bash -c "
        set -e
        cmake -S '$tree' -B build-old/build -G Ninja -DHUECAST_ROOT='$root' -DBUILD_TESTING=OFF >/dev/null
        cmake --build build-old/build --target huecast >/dev/null"
}
