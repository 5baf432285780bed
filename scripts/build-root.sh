#!/usr/bin/env bash
# Builds the Debian unstable root that provides the library versions huecast targets
# (OpenImageIO 3.2, OpenColorIO 2.6, OpenEXR 3.4), pinned in scripts/library-versions,
# next to the host's older ones. Idempotent: the root is rebuilt only when its recipe changes.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/apt-mirror.sh"
source "$here/lib/root-guard.sh"

ROOT=$(canonical_root "${HUECAST_ROOT:-/opt/huecast-root}") || exit 1
stamp="$ROOT/.huecast-recipe"
recipe=$(cat "$here/build-root.sh" "$here/library-versions" "$here/lib/apt-mirror.sh" |
         sha256sum | cut -d' ' -f1)
mapfile -t pins < <(grep -v -e '^#' -e '^[[:space:]]*$' "$here/library-versions")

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

# One clear line per pinned version missing from the archive.
missing=0
for pin in "${pins[@]}"; do
    name=${pin%%=*} version=${pin#*=}
    if ! chroot_apt apt-cache madison "$name" | awk -F' *\\| *' -v v="$version" '$2 == v { f = 1 } END { exit !f }'; then
        echo "build-root: the archive no longer carries $name $version" >&2
        missing=1
    fi
done
((missing == 0)) || exit 1

chroot_apt apt-get install -y -qq --no-install-recommends \
    g++ cmake ninja-build pkg-config libgtest-dev ca-certificates time \
    "${pins[@]}" ffmpeg \
    groff-base patchelf python3-jsonschema clang libclang-rt-dev >/dev/null
chroot_apt apt-get clean

echo "build-root: pinned libraries:"
chroot_apt dpkg-query -W -f '  ${Package} ${Version}\n' "${pins[@]%%=*}"
echo "$recipe" >"$stamp"
