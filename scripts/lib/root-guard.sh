# shellcheck shell=bash
# Sourced by the root builders. A root is only ever removed when it is one that a builder
# made: it carries the marker file below. Refuses empty paths, "/" and anything else.
ROOT_MARKER=.huecast-root

# Prints the canonical form of a root path, or fails with one line.
canonical_root() {
    local path=$1 real
    if [[ -z "$path" ]]; then
        echo "root path is empty" >&2
        return 1
    fi
    real=$(realpath -m -- "$path")
    if [[ "$real" == / || "$real" != /?* ]]; then
        echo "refusing to use $path as a root" >&2
        return 1
    fi
    printf '%s\n' "$real"
}

# Removes a root made by a builder, or an empty directory; refuses anything else.
remove_root() {
    local root
    root=$(canonical_root "$1") || return 1
    if [[ -e "$root" || -L "$root" ]]; then
        if [[ -L "$root" || ! -d "$root" ]]; then
            echo "refusing to remove $root: not a directory" >&2
            return 1
        fi
        # A root this script made carries the marker, the recipe stamp or both.
        if [[ ! -f "$root/$ROOT_MARKER" && ! -f "$root/.huecast-recipe" &&
              -n "$(ls -A -- "$root")" ]]; then
            echo "refusing to remove $root: not a root this script made" >&2
            return 1
        fi
        # Never cross into mounts left behind inside it.
        if findmnt -rn -o TARGET | awk -v r="$root/" 'index($0 "/", r) == 1 { found = 1 } END { exit !found }'; then
            echo "refusing to remove $root: something is mounted inside it" >&2
            return 1
        fi
        rm -rf --one-file-system -- "$root"
    fi
    mkdir -p -- "$root"
    : >"$root/$ROOT_MARKER"
}
