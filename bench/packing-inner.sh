#!/usr/bin/env bash
# The measuring half of bench/packing.sh, run inside the library root.
set -euo pipefail
frames=$1 jobs=$2 rounds=$3 old=${4:+$PWD/$4}
new=$PWD/build/huecast
census=$PWD/build/tests/libhuecast_thread_census.so
work=$(mktemp -d /tmp/huecast-packing-XXXXXX)
trap 'rm -rf "$work"' EXIT
cpus=$(nproc)
((jobs >= 1 && jobs <= cpus)) || { echo "JOBS must be from 1 to $cpus" >&2; exit 1; }
((frames >= jobs)) || { echo "FRAMES must be at least JOBS" >&2; exit 1; }

source bench/lib/sequence.sh
echo "generating $frames noisy 1920x1080 half-float frames..."
make_sequence "$work/seq" 1920x1080 "$frames"
echo "cores: $cpus; jobs: $jobs; load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# Job j's frames (contiguous, as even as they divide) and CPUs (every jobs-th CPU from j).
chunk_first() { echo $((1 + $1 * frames / jobs)); }
chunk_last() { echo $(((($1 + 1) * frames) / jobs)); }
chunk_cpus() { seq -s, "$1" "$jobs" $((cpus - 1)); }

# job BIN NAME FIRST LAST CPUS [CLAIMED]: one convert to YUV; CPUS empty for none, CLAIMED the
# processor count the node claims. Leaves NAME.yuv, NAME.time ("wall user sys") and NAME.census.
job() {
    local bin=$1 name=$2 first=$3 last=$4 cpus_of=$5 claimed=${6:-}
    local confine=() claim=()
    [[ -z "$cpus_of" ]] || confine=(taskset -c "$cpus_of")
    [[ -z "$claimed" ]] || claim=("HUECAST_CENSUS_PROCESSORS=$claimed")
    env LD_PRELOAD="$census" HUECAST_CENSUS_LOG="$work/$name.census" "${claim[@]}" \
        /usr/bin/time -o "$work/$name.time" -f '%e %U %S' "${confine[@]}" \
        "$bin" convert --input "$work/seq/plate.%04d.exr" --first "$first" --last "$last" \
        --out-yuv - >"$work/$name.yuv"
}

# run BIN CONFINED CLAIMED COUNT: COUNT jobs at once (one job over the whole range for 1); prints
# "wall cpu threads same".
run() {
    local bin=$1 confined=$2 claimed=$3 count=$4 start end j
    rm -f "$work"/r.*
    start=$(date +%s%N)
    for ((j = 0; j < count; j++)); do
        local first=1 last=$frames cpus_of=""
        if ((count > 1)); then first=$(chunk_first $j) last=$(chunk_last $j); fi
        [[ "$confined" == no ]] || cpus_of=$(chunk_cpus $j)
        job "$bin" "r.$j" "$first" "$last" "$cpus_of" "$claimed" &
    done
    wait
    end=$(date +%s%N)
    local parts=()
    for ((j = 0; j < count; j++)); do parts+=("$work/r.$j.yuv"); done
    cat "${parts[@]}" >"$work/r.joined"
    local same=yes
    if [[ -f "$work/reference.yuv" ]]; then cmp -s "$work/r.joined" "$work/reference.yuv" || same=NO
    else mv "$work/r.joined" "$work/reference.yuv"; fi
    local cpu threads
    cpu=$(cat "$work"/r.*.time | awk '{ s += $2 + $3 } END { printf "%.2f", s }')
    threads=$(cat "$work"/r.*.census | awk '$3 > m { m = $3 } END { print m + 0 }')
    echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", (e - s) / 1e9 }') $cpu $threads $same"
}

# LABEL|BIN|CONFINED|CLAIMED|COUNT
rows=("one job over the whole range, all $cpus CPUs|$new|no||1"
      "$jobs chunks at once, each on its own CPUs|$new|yes||$jobs"
      "$jobs chunks at once, no CPU sets|$new|no||$jobs"
      "$jobs chunks at once, own CPUs, node claims 64 processors|$new|yes|64|$jobs")
if [[ -n "$old" ]]; then
    rows+=("  the same, old huecast|$old|yes|64|$jobs"
           "  one job over the whole range, old huecast|$old|no||1")
fi
# The rows take turns, round after round, so that a busier moment of the machine falls on all.
for ((round = 1; round <= rounds; round++)); do
    for i in "${!rows[@]}"; do
        IFS='|' read -r _ bin confined claimed count <<<"${rows[$i]}"
        run "$bin" "$confined" "$claimed" "$count" >>"$work/row.$i"
    done
done

printf '\n%-58s %7s %7s %8s %8s %6s\n' "$frames frames to YUV, median of $rounds" "wall s" "cpu s" \
    "frames/s" "threads" "same"
for i in "${!rows[@]}"; do
    # The round with the median wall time; "same" must hold in every round.
    sort -n "$work/row.$i" | awk -v l="${rows[$i]%%|*}" -v n="$frames" '
        { line[NR] = $0; if ($4 != "yes") bad = 1 }
        END { split(line[int((NR + 1) / 2)], f, " ")
              printf "%-58s %7.1f %7.1f %8.2f %8d %6s\n", l, f[1], f[2], n / f[1], f[3], bad ? "NO" : "yes" }'
done
echo
echo "threads: the most any one job had alive at once; same: the joined chunks equal the first row's output"
