#!/usr/bin/env bash
# Benchmark: peak memory and wall time of a 6-frame 3840x2160 half-float sequence converted to YUV
# and to OpenEXR, with no limit and inside a memory cgroup of LIMIT MiB (default 224: room for one
# frame in flight, not two), by the work tree's huecast and an older commit's (default: the
# parent of HEAD), taking turns, on the same frames. Each run is in a fresh cgroup below this
# shell's own, whose peak is what the kernel counted; a run the kernel killed shows "killed".
# Needs root and a memory cgroup (v1 or v2) it may make groups in.
# Usage: bench/memory.sh [OLD-COMMIT] [LIMIT-MIB] [ROUNDS]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib/root.sh
ROOT=$HUECAST_ROOT
source scripts/lib/build.sh
old=$(git rev-parse --verify "${1:-HEAD~1}^{commit}")
limit=${2:-224} rounds=${3:-3}
./scripts/build-root.sh
source bench/lib/old-build.sh
build_old "$old" "$ROOT"
build_in_root -q build huecast -- -DHUECAST_WERROR=ON

frames=out/bench-memory/frames
if [[ ! -f $frames/plate.0006.exr ]]; then
    ./scripts/in-root.sh bash -c "source bench/lib/sequence.sh && make_sequence $frames 3840x2160 6"
fi

# The memory hierarchy and this shell's group in it: v1's memory controller, else v2.
if mount=$(awk '$9 == "cgroup" && $NF ~ /(^|,)memory(,|$)/ { print $5; exit }' /proc/self/mountinfo) &&
    [[ -n $mount ]]; then
    own=$(awk -F: '$2 ~ /(^|,)memory(,|$)/ { print $3 }' /proc/self/cgroup)
    limit_file=memory.limit_in_bytes peak_file=memory.max_usage_in_bytes
else
    mount=$(awk '$9 == "cgroup2" { print $5; exit }' /proc/self/mountinfo)
    own=$(awk -F: '$1 == "0" { print $3 }' /proc/self/cgroup)
    limit_file=memory.max peak_file=memory.peak
fi
home=$mount${own%/}
[[ -d $home ]] || { echo "memory.sh: no memory cgroup to make groups in" >&2; exit 1; }

# run BINARY LIMIT-MIB OUTPUT: one conversion in a fresh group; prints "PEAK-MIB SECONDS STATUS".
run() {
    local binary=$1 mib=$2 output=$3 group=$home/huecast-bench-$$ start end status peak
    mkdir "$group"
    ((mib == 0)) || echo $((mib * 1024 * 1024)) >"$group/$limit_file"
    local args=(convert --input "$frames/plate.%04d.exr" --out-yuv -)
    if [[ $output == exr ]]; then
        rm -rf out/bench-memory/exr
        args=(convert --input "$frames/plate.%04d.exr" --out-float out/bench-memory/exr)
    fi
    start=$(date +%s.%N)
    status=0
    (echo 0 >"$group/cgroup.procs" && exec "$binary" "${args[@]}") \
        >out/bench-memory/out.yuv 2>/dev/null || status=$?
    end=$(date +%s.%N)
    peak=$(($(cat "$group/$peak_file") / 1024 / 1024))
    rmdir "$group"
    ((status == 137)) && status=killed
    echo "$peak $(echo "$end - $start" | bc) $status"
}

echo "old: $(git log -1 --format='%h %s' "$old")"
echo "new: work tree at $(git log -1 --format='%h' HEAD)$(git diff --quiet HEAD -- src || echo ' with changes')"
echo "6 frames of 3840x2160 half float; median wall time of $rounds rounds, taken in turn"
printf '%-8s %-10s %-6s %10s %9s %s\n' output limit build peak-MiB wall-s status
for output in yuv exr; do
    for mib in 0 "$limit"; do
        declare -A results=()
        for ((round = 0; round < rounds; ++round)); do
            for build in old new; do
                binary=build/huecast
                [[ $build == old ]] && binary="build-old/build/huecast"
                results[$build]+="$(run "$binary" "$mib" "$output")"$'\n'
            done
        done
        for build in old new; do
            # The round with the median wall time.
            median=$(printf '%s' "${results[$build]}" | sort -k2 -n | sed -n "$(((rounds + 1) / 2))p")
            read -r peak wall status <<<"$median"
            printf '%-8s %-10s %-6s %10s %9.2f %s\n' "$output" \
                "$( ((mib == 0)) && echo none || echo "$mib MiB")" "$build" "$peak" "$wall" "$status"
        done
    done
done
