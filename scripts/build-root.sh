#!/usr/bin/env bash
# Builds the Debian unstable root that provides the library versions huecast targets
# (OpenImageIO 3.2, OpenColorIO 2.6, OpenEXR 3.4), pinned in scripts/library-versions
# (HUECAST_LIBRARY_VERSIONS names another list), next to the host's older ones. A pin the archive
# has dropped gives way to the newest version of its series (scripts/lib/library-choice.sh);
# the root records what it installed in .huecast-libraries. Idempotent: the root is rebuilt only
# when its recipe changes.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/apt-mirror.sh"
source "$here/lib/root-guard.sh"
source "$here/lib/library-choice.sh"
source "$here/lib/clang-format.sh"
source "$here/lib/root.sh"

ROOT=$(canonical_root "$HUECAST_ROOT") || exit 1
stamp="$ROOT/.huecast-recipe"
record="$ROOT/.huecast-libraries"
pin_list=${HUECAST_LIBRARY_VERSIONS:-$here/library-versions}
recipe=$(cat "$here/build-root.sh" "$pin_list" "$here/lib/apt-mirror.sh" \
             "$here/lib/library-choice.sh" "$here/lib/clang-format.sh" |
         sha256sum | cut -d' ' -f1)
mapfile -t pins < <(grep -v -e '^#' -e '^[[:space:]]*$' "$pin_list")

if [[ -f "$stamp" && "$(cat "$stamp")" == "$recipe" ]]; then
    exit 0
fi

mirror=$(apt_mirror || true)
if [[ -z "$mirror" ]]; then
    echo "build-root: no apt mirror found in the host's sources" >&2
    exit 1
fi

if ! command -v debootstrap >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
fi

echo "build-root: building $ROOT from $mirror"
remove_root "$ROOT"
debootstrap --variant=minbase sid "$ROOT" "$mirror" >/dev/null

cat >"$ROOT/etc/apt/sources.list" <<SOURCES
deb $mirror sid main
deb $mirror experimental main
SOURCES
# The archive's Release files may be past their validity date.
echo 'Acquire::Check-Valid-Until "false";' >"$ROOT/etc/apt/apt.conf.d/99no-valid-until"

# Paths that name the root from the host resolve inside it too, so binaries linked
# against the root run both on the host and inside the chroot.
mkdir -p "$ROOT$(dirname "$ROOT")"
ln -sfn / "$ROOT$ROOT"

chroot_apt() {
    chroot "$ROOT" env DEBIAN_FRONTEND=noninteractive PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
chroot_apt apt-get update -qq

# The pins, or the newest of their series where the archive has moved on: one line per
# substitution, and a stop when a series is gone.
archive_versions() { chroot_apt apt-cache madison "$1" 2>/dev/null; }
archive_record() { chroot_apt apt-cache show "$1=$2"; }
libraries=$(resolve_pins "${pins[@]}") || exit 1
mapfile -t libraries <<<"$libraries"

chroot_apt apt-get install -y -qq --no-install-recommends \
    g++ cmake ninja-build pkg-config libgtest-dev ca-certificates time \
    "${libraries[@]}" ffmpeg \
    groff-base patchelf python3-jsonschema clang libclang-rt-dev "$CLANG_FORMAT" shellcheck \
    libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri nlohmann-json3-dev \
    python3-numpy chromium >/dev/null
chroot_apt apt-get clean

# What the platform test compares the loaded libraries with (apt name=version).
# shellcheck disable=SC2016 # dpkg-query's fields, not the shell's
chroot_apt dpkg-query -W -f '${Package}=${Version}\n' "${libraries[@]%%=*}" >"$record"
echo "build-root: libraries:"
sed 's/^/  /; s/=/ /' "$record"
echo "$recipe" >"$stamp"
