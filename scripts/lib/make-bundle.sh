#!/usr/bin/env bash
# Runs inside the library root (scripts/package.sh): builds huecast, gathers the shared
# libraries it loads into a relocatable tree, and packs the tarball and the Debian package.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build.sh"
root=$1
mtime=$2 # of the last commit: the archive's timestamps do not depend on the day it is made
build=${3:-build}
dist=dist

HUECAST_ROOT=$root cmake_build -q "$build" huecast huecast_launcher -- -DHUECAST_WERROR=ON
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=huecast-$version-linux-x86_64
stage=$PWD/$dist/stage/$name
libdir=$stage/lib/huecast

rm -rf "$dist/stage" "$dist/$name.tar.gz" "$dist"/huecast_*_amd64.deb
mkdir -p "$dist/stage"
cmake --install "$build" --prefix "$stage" >/dev/null
mkdir -p "$libdir"
mv "$stage/bin/huecast" "$libdir/huecast"
cp "$build/huecast_launcher" "$stage/bin/huecast"

# The closure: what the loader maps for the executable, plus what the libraries open at run
# time (a thread pool's allocator, for one), seen by tracing real runs on a small sample.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in 1 2; do
    oiiotool --pattern fill:top=0.1,0.2,0.3:bottom=2,1,0.5 64x36 3 -d half \
             --attrib colorInteropID lin_ap1_scene -o "$work/s.000$f.exr"
done
oiiotool --pattern checker:color1=0.9,0.1,0.1 32x16 3 -d uint8 -o "$work/s.png"
oiiotool --pattern checker 32x16 3 -d uint16 -o "$work/s.tif"
trace() { LD_DEBUG=files LD_DEBUG_OUTPUT="$work/trace" "$libdir/huecast" "$@" >/dev/null 2>&1 || true; }
trace probe "$work/s.%04d.exr" --json
trace probe "$work/s.png" --json
trace probe "$work/s.tif" --json
trace convert --input "$work/s.%04d.exr" --size 32x18 --out-yuv -
trace convert --input "$work/s.%04d.exr" --out-float "$work/out"
printf '\0\0\0\0%.0s' {1..12} | trace convert --stdin-float 2x2 --frames 1 --src ACEScg --out-yuv -
{
    ldd "$libdir/huecast" | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }'
    cat "$work"/trace.* | sed -n 's/.*file=\(\/[^ ]*\) \[0\];  generating link map.*/\1/p'
} | xargs -r realpath -e | sort -u | grep -v -x "$(realpath "$libdir/huecast")" >"$work/closure"

while read -r lib; do
    soname=$(patchelf --print-soname "$lib" 2>/dev/null || true)
    cp "$lib" "$libdir/${soname:-$(basename "$lib")}"
done <"$work/closure"

# Debug information is dropped; every object finds its neighbours by $ORIGIN alone.
# shellcheck disable=SC2016 # for the dynamic loader to expand, not the shell
origin='$ORIGIN'
strip --strip-debug "$libdir/huecast"
for f in "$libdir"/*; do
    [[ "$f" == */huecast || "$f" == */ld-linux-x86-64.so.2 ]] && continue
    strip --strip-unneeded "$f"
    patchelf --force-rpath --set-rpath "$origin" "$f"
done
patchelf --force-rpath --set-rpath "$origin" "$libdir/huecast"
chmod 0644 "$libdir"/*.so*
chmod 0755 "$libdir/huecast" "$libdir/ld-linux-x86-64.so.2"

# The licences of what the bundle carries, by owning package.
docs=$stage/share/doc/huecast/third-party
mkdir -p "$docs"
xargs -r dpkg -S <"$work/closure" 2>/dev/null | cut -d: -f1 | sort -u | while read -r pkg; do
    [[ -f "/usr/share/doc/$pkg/copyright" ]] && cp "/usr/share/doc/$pkg/copyright" "$docs/$pkg"
done

tar -C "$dist/stage" --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime="@$mtime" -cf - "$name" |
    gzip -n >"$dist/$name.tar.gz"

rm -rf "$build/deb"
cmake -S packaging/deb -B "$build/deb" -G Ninja -DHUECAST_BUNDLE="$stage" -DHUECAST_VERSION="$version" >/dev/null
(cd "$build/deb" && cpack -G DEB -B "$PWD/out" >/dev/null)
mv "$build/deb/out/huecast_${version}_amd64.deb" "$dist/"
rm -rf "$build/deb/out"

echo "$dist/$name.tar.gz: $(du -m "$dist/$name.tar.gz" | cut -f1) MB packed," \
     "$(du -sm "$stage" | cut -f1) MB unpacked, $(find "$libdir" -maxdepth 1 -name '*.so*' | wc -l) shared libraries"
echo "$dist/huecast_${version}_amd64.deb: $(du -m "$dist/huecast_${version}_amd64.deb" | cut -f1) MB"
