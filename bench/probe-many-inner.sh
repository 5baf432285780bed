#!/usr/bin/env bash
# The measuring half of bench/probe-many.sh, run inside the library root.
set -euo pipefail
count=$1
bin=$PWD/build/huecast
work=$(mktemp -d /tmp/huecast-probe-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Files of several formats and numbered sequences, as a folder of shots holds them.
make_inputs() {
    local dir=$work/shots
    mkdir -p "$dir"
    oiiotool --pattern noise:type=gaussian:mean=0.18:stddev=0.08:seed=1 1920x1080 3 -d half \
        --attrib colorInteropID lin_ap1_scene -o "$dir/base.exr" >/dev/null
    oiiotool "$dir/base.exr" -d uint16 -o "$dir/base.tif" -d uint10 -o "$dir/base.dpx" \
        -d uint8 -o "$dir/base.png" -o "$dir/base.jpg" -d float -o "$dir/base.hdr" >/dev/null
    local ext i f
    for ext in exr tif dpx png jpg hdr; do
        for ((i = 1; i <= 8; i++)); do
            cp "$dir/base.$ext" "$dir/shot$i.$ext"
        done
    done
    for ((i = 1; i <= 8; i++)); do
        mkdir -p "$dir/seq$i"
        for ((f = 1001; f <= 1024; f++)); do
            cp "$dir/base.exr" "$dir/seq$i/plate.$f.exr"
        done
    done
    rm "$dir"/base.*
    # 48 files and 8 sequences, taken in turn.
    find "$dir" -maxdepth 1 -type f | sort >"$work/kinds"
    for ((i = 1; i <= 8; i++)); do echo "$dir/seq$i/plate.%04d.exr"; done >>"$work/kinds"
}

# The first n lines of the endless repetition of the kinds of input.
list_of() {
    local n=$1
    yes "$(paste -sd'\n' "$work/kinds")" 2>/dev/null | head -n "$n" || true
}

seconds_since() { awk -v s="$1" -v e="$(date +%s%N)" 'BEGIN { printf "%.3f", (e - s) / 1e9 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }

make_inputs
list_of "$count" >"$work/list"
list_of 40 >"$work/list40"
list_of 4000 >"$work/list4000"
kinds=$(wc -l <"$work/kinds")
echo "inputs: $count lines over $kinds kinds (6 formats, 1920x1080; sequences of 24 frames)"
echo "cores: $(nproc); load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# Warm the file cache and the libraries once, for both ways alike.
"$bin" probe --inputs-from "$work/list" --json >/dev/null

start=$(date +%s%N)
"$bin" probe --inputs-from "$work/list" --json >"$work/many.out" || true
many=$(seconds_since "$start")

start=$(date +%s%N)
while IFS= read -r input; do
    "$bin" probe "$input" --json >>"$work/single.out" 2>&1 || true
done <"$work/list"
single=$(seconds_since "$start")

if cmp -s "$work/many.out" "$work/single.out"; then same=yes; else same=NO; fi
printf '%-36s %10s\n' "way" "seconds"
printf '%-36s %10s\n' "$count inputs in one run" "$many"
printf '%-36s %10s\n' "$count single probes" "$single"
echo "time ratio (one run / single probes): $(ratio "$many" "$single") (goal <= 0.05)"
echo "answers byte-identical to the single probes: $same"

peak() { # KiB
    /usr/bin/time -f %M -o "$work/peak" "$bin" probe --inputs-from "$1" --json >/dev/null || true
    cat "$work/peak"
}
peak40=$(peak "$work/list40")
peak4000=$(peak "$work/list4000")
printf '%-36s %10s\n' "peak memory, 40 inputs (KiB)" "$peak40"
printf '%-36s %10s\n' "peak memory, 4000 inputs (KiB)" "$peak4000"
echo "memory ratio (4000 / 40): $(ratio "$peak4000" "$peak40") (goal <= 1.3)"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
