#!/usr/bin/env bash
# The root builders find the archive in both apt source formats, and refuse to remove
# anything but a root they made.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/apt-mirror.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/root-guard.sh"
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"

# One-line sources: options in brackets, comments, deb-src and security archives.
printf 'deb [signed-by=/usr/share/keyrings/k.gpg arch=amd64] http://m.example/debian bookworm main\n' >"$dir/options.list"
expect "options before the URI" http://m.example/debian "$(apt_mirror_from "$dir/options.list")"
printf '# deb http://commented/ x main\ndeb-src http://src/ x main\ndeb http://security.example/debian-security x main\ndeb  http://plain/debian x main # note\n' >"$dir/plain.list"
expect "comments, deb-src, security" http://plain/debian "$(apt_mirror_from "$dir/plain.list")"

# deb822 stanzas: fields in any order, comment lines inside, several URIs, disabled stanzas.
printf 'Types: deb\n# from a snapshot\nURIs: http://deb.example/debian\nSuites: bookworm\n' >"$dir/a.sources"
expect "comment inside a stanza" http://deb.example/debian "$(apt_mirror_from "$dir/a.sources")"
printf 'URIs: http://sec.example/debian-security\nTypes: deb\n\nURIs: http://one/ http://two/\nSuites: x\nTypes: deb-src deb\n' >"$dir/b.sources"
expect "URIs before Types, several URIs" http://one/ "$(apt_mirror_from "$dir/b.sources")"
printf 'Types: deb\nEnabled: no\nURIs: http://off/\n\nTypes: deb-src\nURIs: http://source-only/\n' >"$dir/c.sources"
expect "disabled and source-only stanzas" "" "$(apt_mirror_from "$dir/c.sources")"
expect "files in order" http://plain/debian "$(apt_mirror_from "$dir/c.sources" "$dir/plain.list" "$dir/a.sources")"

# Removal guard. Every rm it runs is recorded instead of run, so that no case can remove anything,
# however broken the guard is; each case names what it would have removed.
removed=$dir/removed
rm() { printf '%s\n' "$*" >>"$removed"; }
# guard_case LABEL PATH STATUS REMOVED: remove_root PATH ends with STATUS and removes REMOVED.
guard_case() {
    local label=$1 path=$2 status=0
    : >"$removed"
    (remove_root "$path") 2>/dev/null || status=$?
    expect "$label: status" "$3" "$status"
    expect "$label: removed" "$4" "$(cat "$removed")"
}
mkdir -p "$dir/foreign" "$dir/empty" "$dir/made" "$dir/stamped"
touch "$dir/foreign/keep" "$dir/file" "$dir/made/.huecast-root" "$dir/made/inside" \
      "$dir/stamped/.huecast-recipe" "$dir/stamped/inside"
ln -s foreign "$dir/foreign-link"
ln -s made "$dir/made-link"
guard_case "an empty path" "" 1 ""
guard_case "the top" / 1 ""
guard_case "the top through .." /tmp/.. 1 ""
guard_case "the top through a relative climb" "$dir/../.." 1 ""
guard_case "a foreign directory" "$dir/foreign" 1 ""
guard_case "a file" "$dir/file" 1 ""
guard_case "a link to a foreign directory" "$dir/foreign-link" 1 ""
guard_case "a root with the marker" "$dir/made" 0 "-rf --one-file-system -- $dir/made"
guard_case "a link to a root, followed" "$dir/made-link" 0 "-rf --one-file-system -- $dir/made"
guard_case "a root with the recipe stamp" "$dir/stamped" 0 "-rf --one-file-system -- $dir/stamped"
guard_case "an empty directory" "$dir/empty" 0 "-rf --one-file-system -- $dir/empty"
guard_case "a missing root" "$dir/new" 0 ""
expect "a new root carries the marker" .huecast-root "$(ls -A "$dir/new")"

((failures == 0)) && echo "all apt source and root guard cases pass"
exit $((failures > 0))
