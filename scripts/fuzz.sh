#!/usr/bin/env bash
# Builds the libFuzzer targets with clang inside the library root (build-fuzz), replays their
# regression inputs, writes fresh seeds and fuzzes each target, or the one named, for SECONDS.
# A crash, leak, sanitizer report or timeout fails the run and names the reproducer. Prints
# each target's number of executions at the end.
#
#   scripts/fuzz.sh [TARGET] [SECONDS]    TARGET: image, command_line, sequence_pattern,
#                                         stdin_frame (default: all); SECONDS default 60
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

source scripts/lib/build.sh
all=(image command_line sequence_pattern stdin_frame)
targets=("${all[@]}")
seconds=60
if [[ $# -gt 0 && ! $1 =~ ^[0-9]+$ ]]; then
    if [[ " ${all[*]} " != *" $1 "* ]]; then
        echo "fuzz: unknown target $1 (one of: ${all[*]})" >&2
        exit 2
    fi
    targets=("$1")
    shift
fi
if [[ $# -gt 0 ]]; then
    if [[ ! $1 =~ ^[1-9][0-9]*$ ]]; then
        echo "fuzz: SECONDS must be a positive number" >&2
        exit 2
    fi
    seconds=$1
fi

build="build-fuzz"
build_in_root $build huecast_fuzz -- -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DHUECAST_FUZZ=ON -DBUILD_TESTING=OFF
./scripts/in-root.sh bash -c "
    set -e
    ctest --test-dir $build --output-on-failure
    rm -rf $build/seeds
    $build/fuzz/huecast_fuzz_seeds $build/seeds"

# Each target is one process on one core; as many run at once as there are cores.
fuzz_target() {
    local target=$1
    local corpus=$build/corpus/$target artifacts=$build/artifacts/$target
    local log=$build/logs/$target.log
    mkdir -p "$corpus" "$artifacts" "$build/logs"
    rm -f "$artifacts"/* "$log.failed"
    # The corpus directory comes first: libFuzzer adds what it finds there, never to the seeds.
    # OpenImageIO takes a 64 MB scratch buffer per pixel read; with AddressSanitizer's default
    # quarantine of freed memory each read costs 40 ms instead of well under one.
    ./scripts/in-root.sh env ASAN_OPTIONS=quarantine_size_mb=32 \
        "$build/fuzz/huecast_fuzz_$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$corpus" "$build/seeds/$target" "fuzz/regressions/$target" >"$log" 2>&1 ||
        touch "$log.failed"
}

parallel=$(nproc)
for target in "${targets[@]}"; do
    while [[ $(jobs -rp | wc -l) -ge $parallel ]]; do
        wait -n || true
    done
    echo "== fuzzing $target for ${seconds}s"
    fuzz_target "$target" &
done
wait

failed=()
echo "== executions"
for target in "${targets[@]}"; do
    log=$build/logs/$target.log
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    printf '%-18s %s\n' "$target" "${executions:-none (see $log)}"
    if [[ -e $log.failed ]]; then
        failed+=("$target")
        echo "fuzz: $target failed; see $log" >&2
        grep -E '^(==[0-9]+==|SUMMARY|.*runtime error)' "$log" | tail -n 5 >&2 || true
        for reproducer in "$build/artifacts/$target"/*; do
            if [[ -e $reproducer ]]; then
                echo "fuzz: reproducer $reproducer" >&2
            fi
        done
    fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzz: findings in ${failed[*]}" >&2
    exit 1
fi
