#!/usr/bin/env bash
# Builds the Debian unstable root that provides the library versions huecast targets
# (OpenImageIO 3.2, OpenColorIO 2.6, OpenEXR 3.4) next to the host's older ones.
# Idempotent: the root is rebuilt only when this recipe changes.
set -euo pipefail

ROOT=${HUECAST_ROOT:-/opt/huecast-root}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
stamp="$ROOT/.huecast-recipe"
recipe=$(sha256sum "$here/build-root.sh" | cut -d' ' -f1)

if [[ -f "$stamp" && "$(cat "$stamp")" == "$recipe" ]]; then
    exit 0
fi

# Use the mirror the host's apt already uses.
mirror=$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
         awk '$1 == "URIs:" || $1 == "deb" { print $2 }' | grep -v security | head -n 1 || true)
if [[ -z "$mirror" ]]; then
    echo "build-root: no apt mirror found in the host's sources" >&2
    exit 1
fi

if ! command -v debootstrap >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
fi

rm -rf "$ROOT"
mkdir -p "$(dirname "$ROOT")"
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
chroot_apt apt-get install -y -qq --no-install-recommends \
    g++ cmake ninja-build pkg-config libgtest-dev ca-certificates time \
    libopenexr-dev \
    libopenimageio-dev/experimental libopencolorio-dev/experimental \
    openimageio-tools/experimental ffmpeg >/dev/null
chroot_apt apt-get clean

echo "$recipe" >"$stamp"
