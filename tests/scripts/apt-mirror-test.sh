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

# Removal guard.
for path in "" / /tmp/.. "$dir/../.."; do
    if (remove_root "$path") 2>/dev/null; then
        echo "FAIL remove_root accepted [$path]"
        failures=$((failures + 1))
    fi
done
mkdir -p "$dir/foreign" && touch "$dir/foreign/keep"
(remove_root "$dir/foreign") 2>/dev/null
expect "a foreign directory is kept" keep "$(ls "$dir/foreign")"
(remove_root "$dir/made") && touch "$dir/made/inside" && (remove_root "$dir/made")
expect "a root it made is renewed" .huecast-root "$(ls -A "$dir/made")"

((failures == 0)) && echo "all apt source and root guard cases pass"
exit $((failures > 0))
