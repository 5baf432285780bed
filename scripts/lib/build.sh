# shellcheck shell=bash
# Sourced by every script that builds huecast: one way to configure and build a tree, with Ninja,
# linked to run from the library root (scripts/lib/root.sh), so that a build
# tree is never configured against one root and built inside another.
source "$(dirname "${BASH_SOURCE[0]}")/root.sh"

# cmake_build [-q] [-s SOURCE] DIR [TARGET...] [-- CMAKE-OPTION...]: configures DIR from SOURCE
# (default: the current directory) and builds the TARGETs (default: all). Configuring is always
# quiet; -q quiets the build too. Runs cmake where it is called, so call it inside the root.
cmake_build() {
    local quiet="" source=.
    while [[ $# -gt 0 ]]; do
        case $1 in
            -q) quiet=1 ;;
            -s) source=$2 && shift ;;
            *) break ;;
        esac
        shift
    done
    local dir=$1 targets=()
    shift
    while [[ $# -gt 0 && $1 != -- ]]; do
        targets+=(--target "$1")
        shift
    done
    [[ $# -gt 0 ]] && shift
    cmake -S "$source" -B "$dir" -G Ninja -DHUECAST_ROOT="$HUECAST_ROOT" \
        "$@" >/dev/null || return
    if [[ -n "$quiet" ]]; then
        cmake --build "$dir" "${targets[@]}" >/dev/null
    else
        cmake --build "$dir" "${targets[@]}"
    fi
}

# build_in_root ARGUMENT...: cmake_build, as above, inside the library root from the repository's
# top, whatever directory the caller stands in.
build_in_root() {
    local lib
    lib=$(CDPATH='' cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
    local root=$HUECAST_ROOT
    HUECAST_ROOT=$root "$lib/../in-root.sh" env HUECAST_ROOT="$root" \
        bash -c 'source scripts/lib/build.sh && cmake_build "$@"' build "$@"
}
