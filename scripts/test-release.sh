#!/usr/bin/env bash
# Proves the release artefacts on a clean Debian 12 machine that has never seen the library
# root: a minbase root made from the host's archive (cached by recipe, like the library root).
# The unpacked bundle, at paths with spaces and after a move, and the installed Debian package
# must behave byte for byte like build/huecast on the same inputs; SIGTERM must reach the
# bundled tool; removing the package must leave nothing behind.
set -euo pipefail
here=$(CDPATH='' cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/apt-mirror.sh"
source "$here/lib/root-guard.sh"
source "$here/lib/root.sh"

# The roots are made absolute where the caller stands; every other path below is absolute or
# relative to the repository, whatever directory this starts in.
CLEAN=$(canonical_root "${HUECAST_CLEAN_ROOT:-/opt/huecast-clean-root}") || exit 1
HUECAST_ROOT=$(canonical_root "$HUECAST_ROOT") || exit 1
export HUECAST_ROOT
cd "$here/.."
in_lib_root() { ./scripts/in-root.sh "$@"; }
in_clean() { HUECAST_ROOT=$CLEAN ./scripts/in-root.sh "$@"; }
fail() {
    echo "test-release: $*" >&2
    exit 1
}

# The clean machine.
recipe=$(sed -n '/^# --- clean root recipe/,/^# --- end/p' "$here/test-release.sh" |
         cat - "$here/lib/apt-mirror.sh" | sha256sum | cut -d' ' -f1)
if [[ ! -f "$CLEAN/.huecast-recipe" || "$(cat "$CLEAN/.huecast-recipe")" != "$recipe" ]]; then
    # --- clean root recipe
    mirror=$(apt_mirror || true)
    [[ -n "$mirror" ]] || fail "no apt mirror found in the host's sources"
    command -v debootstrap >/dev/null ||
        { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null; }
    echo "test-release: building a clean Debian 12 root at $CLEAN"
    remove_root "$CLEAN"
    debootstrap --variant=minbase bookworm "$CLEAN" "$mirror" >/dev/null
    echo 'Acquire::Check-Valid-Until "false";' >"$CLEAN/etc/apt/apt.conf.d/99no-valid-until"
    # man itself, to read the installed page; nothing else is added.
    chroot "$CLEAN" env DEBIAN_FRONTEND=noninteractive PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c 'apt-get update -qq && apt-get install -y -qq --no-install-recommends man-db >/dev/null && apt-get clean'
    # --- end
    echo "$recipe" >"$CLEAN/.huecast-recipe"
fi
in_clean bash -c 'dpkg -P huecast >/dev/null 2>&1 || true'
if compgen -G "$CLEAN/usr/lib/x86_64-linux-gnu/libOpenImageIO*" >/dev/null ||
   compgen -G "$CLEAN/usr/lib/x86_64-linux-gnu/libOpenColorIO*" >/dev/null; then
    fail "the clean root holds colour libraries"
fi
grep -q '^VERSION_ID="12"' "$CLEAN/etc/os-release" || fail "the clean root is not Debian 12"

# The artefacts, and the inputs (inside the repository, so every root sees the same paths).
./scripts/package.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
tarball=$PWD/dist/huecast-$version-linux-x86_64.tar.gz
deb=$PWD/dist/huecast_${version}_amd64.deb
work=$PWD/out/release-test
rm -rf "$work"
mkdir -p "$work/inputs"
in_lib_root bash -c "
    set -e
    cd '$work/inputs'
    for f in 1 2 3 4; do
        oiiotool --pattern noise:type=uniform:min=0:max=1.5:seed=\$f 320x180 3 -d half \
                 --attrib colorInteropID lin_ap1_scene -o plate.000\$f.exr
    done
    # Frames big enough, and enough of them on a machine with many CPUs, that a SIGTERM lands
    # while one is being written.
    oiiotool --pattern noise:type=gaussian:mean=0.5:stddev=0.4:seed=9 2048x1152 3 -d float -o big.0001.exr
    for f in \$(seq 2 48); do ln -s big.0001.exr big.\$(printf %04d \$f).exr; done
    head -c 192 /dev/urandom | tr '\\000-\\377' '\\040-\\077\\040-\\077\\040-\\077\\040-\\077' >frames.gbrpf32"
./scripts/lib/release-cases.sh "$PWD/build/huecast" "$work/inputs" "$work/expected"
grep -q . "$work/expected/probe/stdout" || fail "build/huecast gave no probe line"

compare() {
    local label=$1 record=$2
    if ! diff -r "$work/expected" "$record" >"$work/diff.txt"; then
        cat "$work/diff.txt" >&2
        fail "$label differs from build/huecast"
    fi
    echo "test-release: $label: same stdout, stderr, status, progress and files as build/huecast"
}

# The bundle, unpacked where a space is in the path, then moved.
in_clean bash -c "
    set -e
    rm -rf '/tmp/unpacked here' '/srv/moved bundle'
    mkdir -p '/tmp/unpacked here'
    tar -C '/tmp/unpacked here' -xzf '$tarball'
    scripts/lib/release-cases.sh '/tmp/unpacked here/huecast-$version-linux-x86_64/bin/huecast' '$work/inputs' '$work/bundle'
    mv '/tmp/unpacked here/huecast-$version-linux-x86_64' '/srv/moved bundle'
    scripts/lib/release-cases.sh '/srv/moved bundle/bin/huecast' '$work/inputs' '$work/moved'"
compare "bundle at a path with a space" "$work/bundle"
compare "bundle after a move" "$work/moved"

# SIGTERM to the process the parent started: the launcher has become huecast by exec, so the
# tool's own clean-up runs and no temporary file is left.
in_clean bash -c "
    set -u
    out='$work/terminated'
    rm -rf \"\$out\" && mkdir -p \"\$out\"
    '/srv/moved bundle/bin/huecast' convert --input '$work/inputs/big.%04d.exr' --src ACEScg --out-float \"\$out/frames\" \
        --progress-fd 3 3>\"\$out/progress\" &
    pid=\$!
    # Wait for the first frame, then for a later one being written: an unnamed file, seen only
    # as an open descriptor (or a hidden temporary file where unnamed files are refused).
    writing() {
        readlink /proc/\$pid/fd/* 2>/dev/null | grep -q \"^\$out/frames/\" ||
            ls -A \"\$out/frames\" 2>/dev/null | grep -q '^\\.'
    }
    for i in \$(seq 600); do [[ -s \"\$out/progress\" ]] || ! kill -0 \$pid 2>/dev/null && break; sleep 0.1; done
    tr '\\0' ' ' </proc/\$pid/cmdline | grep -q 'moved bundle/lib/huecast/huecast convert' ||
        { echo 'the started process is not huecast itself' >&2; exit 1; }
    # The signal follows the sighting at once: a frame's write is short beside its colour work on
    # many CPUs, and a second look could fall between two frames.
    seen=''
    for i in \$(seq 2000); do
        if writing; then seen=1 && break; fi
        kill -0 \$pid 2>/dev/null || break
        sleep 0.01
    done
    [[ -n \$seen ]] || { echo 'no frame was being written when the signal was due' >&2; exit 1; }
    kill -TERM \$pid
    wait \$pid
    status=\$?
    [[ \$status -eq 143 ]] || { echo \"status \$status after SIGTERM, expected 143\" >&2; exit 1; }
    written=\$(ls \"\$out/frames\" | grep -c '^frame\\.[0-9]*\\.exr\$' || true)
    [[ \$written -lt 48 ]] || { echo 'the run ended before the signal' >&2; exit 1; }
    left=\$(ls -A \"\$out/frames\" | grep -v '^frame\\.[0-9]*\\.exr\$' || true)
    [[ -z \"\$left\" ]] || { echo \"left behind: \$left\" >&2; exit 1; }
    echo \"test-release: SIGTERM after \$written of 48 frames, mid-write: status 143, no temporary file left\"" ||
    fail "SIGTERM check failed"

# The Debian package: install, run from PATH, read the manual, remove without a trace.
in_clean bash -c "
    set -e
    snapshot() { find / -xdev \\( -path /proc -o -path /dev -o -path /tmp -o -path /srv -o -path /var/lib/dpkg \\
                  -o -path /var/cache -o -path /var/log -o -path /root -o -path '$PWD' \\) -prune -o -print | sort; }
    snapshot >/tmp/before
    dpkg -i '$deb' >/dev/null
    [[ \$(command -v huecast) == /usr/bin/huecast ]] || { echo 'huecast is not on PATH' >&2; exit 1; }
    cd /
    scripts=$PWD/scripts
    \$scripts/lib/release-cases.sh huecast '$work/inputs' '$work/installed'
    man -l /usr/share/man/man1/huecast.1.gz 2>/tmp/man-warnings | grep -q 'huecast probe' ||
        { echo 'man -l did not render the page' >&2; exit 1; }
    [[ ! -s /tmp/man-warnings ]] || { cat /tmp/man-warnings >&2; exit 1; }
    man -w huecast | grep -qx /usr/share/man/man1/huecast.1.gz ||
        { echo 'man does not find huecast' >&2; exit 1; }
    dpkg -L huecast | sort >/tmp/owned
    dpkg -r huecast >/dev/null
    snapshot >/tmp/after
    left=\$(comm -13 /tmp/before /tmp/after)
    [[ -z \"\$left\" ]] || { echo \"removal left behind: \$left\" >&2; exit 1; }
    # dpkg may remove a directory the package listed once it is empty (/opt on a minimal system).
    gone=\$(comm -23 /tmp/before /tmp/after | comm -23 - /tmp/owned)
    [[ -z \"\$gone\" ]] || { echo \"removal took away: \$gone\" >&2; exit 1; }
    echo 'test-release: the package installs, runs from PATH, shows its manual and leaves nothing on removal'" ||
    fail "Debian package check failed"
compare "installed package" "$work/installed"
