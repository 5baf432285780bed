#!/usr/bin/env bash
# The root builder's choice of library versions, over fake archive listings: pins kept when
# listed, the newest of the same series otherwise, families kept at one version, a clear stop
# when a series is gone.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/library-choice.sh"
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"
madison() { # NAME VERSION... as `apt-cache madison` prints them
    local name=$1 v
    shift
    for v; do printf '%s | %s | http://m.example/debian sid/main amd64 Packages\n' "$name" "$v"; done
}

# choose_version: label | pin | listed versions | chosen ("-" when the series is gone).
while IFS='|' read -r label pin listed want; do
    read -ra versions <<<"$listed"
    got=$(madison libopenexr-dev "${versions[@]}" | choose_version "$pin") || got=-
    expect "$label" "$want" "$got"
done <<'CASES'
pin listed, newer ones too|3.4.16+ds-1|3.5.2+ds-1 3.4.17+ds-1 3.4.16+ds-1|3.4.16+ds-1
pin gone, newer in series|3.4.16+ds-1|3.4.17+ds-1 3.3.1-2|3.4.17+ds-1
pin gone, only older in series|3.4.16+ds-1|3.5.0+ds-1 3.4.11+ds-2 3.3.1-2|3.4.11+ds-2
series gone, neighbours left|3.4.16+ds-1|3.5.2+ds-1 3.40.1-1 3.3.9-1|-
nothing listed|3.4.16+ds-1||-
newest by Debian order|3.4.15+ds-9|3.4.9+ds-3 3.4.17+ds-1~exp1 3.4.17+ds-1+b1 3.4.17+ds-1 3.4.10+ds-1|3.4.17+ds-1+b1
epoch outranks|3.2.3-1|3.2.4-1 1:3.2.2-1|1:3.2.2-1
CASES

expect "runtime dependency at exactly the version" "libopenexr-3-4-34" "$(
    printf 'Package: libopenexr-dev\nDepends: libimath-dev (>= 3.1.2), libopenexr-3-4-34 (= 3.4.17+ds-1), libopenexr-3-4-33 (>= 3.4.17+ds-1), libx (= 3.4.17+ds-1) | liby, zlib1g-dev\n' |
        exact_dependencies 3.4.17+ds-1)"

# resolve_pins over a fake archive: NAME VERSION... per line, and the -dev records' Depends.
declare -A listings records
archive_versions() {
    local versions
    read -ra versions <<<"${listings[$1]:-}"
    madison "$1" "${versions[@]}"
}
archive_record() { printf 'Package: %s\nVersion: %s\nDepends: %s\n' "$1" "$2" "${records[$1=$2]:-}"; }
pins=(libopenexr-dev=3.4.16+ds-1 libopenexr-3-4-33=3.4.16+ds-1
      libopenimageio-dev=3.2.1.3+dfsg-1 libopenimageio3.2=3.2.1.3+dfsg-1 openimageio-tools=3.2.1.3+dfsg-1)
resolve() { # prints the install list, then the messages, then the status
    local out err status
    out=$(resolve_pins "${pins[@]}" 2>"$dir/stderr")
    status=$?
    err=$(cat "$dir/stderr")
    printf '%s\n--\n%s\n-- %s' "$out" "$err" "$status"
}
archive() {
    listings=([libopenexr-dev]="$1" [libopenexr-3-4-33]="$2" [libopenexr-3-4-34]="$3"
              [libopenimageio-dev]="$4" [libopenimageio3.2]="$4" [openimageio-tools]="$5")
    records=([libopenexr-dev=3.4.16+ds-1]="zlib1g-dev, libopenexr-3-4-33 (= 3.4.16+ds-1)"
             [libopenexr-dev=3.4.17+ds-1]="zlib1g-dev, libopenexr-3-4-34 (= 3.4.17+ds-1)"
             [libopenimageio-dev=3.2.2.0+dfsg-1]="libopenimageio3.2 (= 3.2.2.0+dfsg-1)")
}

archive "3.4.16+ds-1 3.5.2+ds-1" "3.4.16+ds-1" "" "3.2.1.3+dfsg-1" "3.2.1.3+dfsg-1"
expect "every pin listed" "$(printf '%s\n' "${pins[@]}")
--

-- 0" "$(resolve)"

archive "3.4.17+ds-1" "" "3.4.17+ds-1" "3.2.2.0+dfsg-1 3.1.18.1+dfsg-2" "3.2.2.0+dfsg-1"
expect "families moved, runtime library renamed" "libopenexr-dev=3.4.17+ds-1
libopenexr-3-4-34=3.4.17+ds-1
libopenimageio-dev=3.2.2.0+dfsg-1
libopenimageio3.2=3.2.2.0+dfsg-1
openimageio-tools=3.2.2.0+dfsg-1
--
build-root: libopenexr-dev 3.4.16+ds-1 is gone from the archive; using 3.4.17+ds-1
build-root: libopenexr-3-4-33 3.4.16+ds-1 is gone from the archive; using libopenexr-3-4-34 3.4.17+ds-1, which libopenexr-dev 3.4.17+ds-1 depends on
build-root: libopenimageio-dev 3.2.1.3+dfsg-1 is gone from the archive; using 3.2.2.0+dfsg-1
build-root: libopenimageio3.2 3.2.1.3+dfsg-1 is gone from the archive; using 3.2.2.0+dfsg-1
build-root: openimageio-tools 3.2.1.3+dfsg-1 is gone from the archive; using 3.2.2.0+dfsg-1
-- 0" "$(resolve)"

archive "3.5.2+ds-1" "" "" "3.2.2.0+dfsg-1" "3.2.1.3+dfsg-1"
expect "series gone, a member without a replacement" "libopenimageio-dev=3.2.2.0+dfsg-1
libopenimageio3.2=3.2.2.0+dfsg-1
--
build-root: the archive carries no libopenexr-dev of the 3.4 series (pinned: 3.4.16+ds-1; newest: 3.5.2+ds-1); pin a tested version in scripts/library-versions
build-root: libopenimageio-dev 3.2.1.3+dfsg-1 is gone from the archive; using 3.2.2.0+dfsg-1
build-root: libopenimageio3.2 3.2.1.3+dfsg-1 is gone from the archive; using 3.2.2.0+dfsg-1
build-root: the archive carries no openimageio-tools 3.2.2.0+dfsg-1, the version of libopenimageio-dev it installs
-- 1" "$(resolve)"

((failures == 0)) && echo "all library version choice cases pass"
exit $((failures > 0))
