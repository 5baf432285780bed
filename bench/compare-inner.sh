#!/usr/bin/env bash
# The measuring half of bench/compare.sh, run inside the library root.
set -euo pipefail
old=$PWD/$1 new=$PWD/$2 frames=$3 frames4k=$4
work=$(mktemp -d /tmp/huecast-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT
runs=5

source bench/lib/sequence.sh

echo "generating $frames noisy 1920x1080 and $frames4k 3840x2160 half-float frames..."
make_sequence "$work/hd" 1920x1080 "$frames"
make_sequence "$work/uhd" 3840x2160 "$frames4k"

# One run: prints "wall cpu peakKiB".
run_once() {
    rm -rf "$work/out"
    { /usr/bin/time -f '%e %U %S %M' "$@" >/dev/null; } 2>&1 | tail -n 1 |
        awk '{ printf "%.3f %.3f %d", $1, $2 + $3, $4 }'
}

# Of several runs, the one with the median wall time.
median() { sort -n | awk '{ line[NR] = $0 } END { print line[int((NR + 1) / 2)] }'; }

printf '\n%-40s %-4s %9s %9s %7s %9s\n' "workload (median of $runs runs)" "" "wall s/f" "cpu s/f" "cores" "peak MiB"
# Old and new take turns, so that a busier moment of the machine falls on both alike.
workload() {
    local name=$1 count=$2
    shift 2
    local o n olds="" news=""
    for ((r = 0; r < runs; r++)); do
        olds+="$(run_once "$old" convert "$@")"$'\n'
        news+="$(run_once "$new" convert "$@")"$'\n'
    done
    o=$(median <<<"${olds%$'\n'}")
    n=$(median <<<"${news%$'\n'}")
    for pair in "old:$o" "new:$n"; do
        awk -v name="$name" -v which="${pair%%:*}" -v c="$count" -v m="${pair#*:}" 'BEGIN {
            split(m, f, " ")
            printf "%-40s %-4s %9.4f %9.4f %7.2f %9.1f\n", name, which, f[1] / c, f[2] / c, f[2] / f[1], f[3] / 1024
        }'
    done
    awk -v a="$o" -v b="$n" 'BEGIN { split(a, x, " "); split(b, y, " ");
        printf "%-40s      new wall / old wall: %.3f, frames per second: %.2fx\n", "", y[1] / x[1], x[1] / y[1] }'
}
hd="$work/hd/plate.%04d.exr"
uhd="$work/uhd/plate.%04d.exr"
workload "1080p to YUV, default view" "$frames" --input "$hd" --out-yuv -
workload "1080p to float EXR, default view" "$frames" --input "$hd" --out-float "$work/out"
workload "1080p to YUV, Un-tone-mapped view" "$frames" --input "$hd" --view Un-tone-mapped --out-yuv -
workload "4K to float EXR, default view" "$frames4k" --input "$uhd" --out-float "$work/out"
