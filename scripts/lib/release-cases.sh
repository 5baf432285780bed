#!/usr/bin/env bash
# Runs one huecast binary over the release checks' cases and records everything it says:
# per case its standard output, standard error, exit status, progress lines and output files.
# Two runs' record directories are equal exactly when the binaries behaved the same.
set -uo pipefail
huecast=$1 inputs=$2 record=$3
source "$(dirname "${BASH_SOURCE[0]}")/exr-dates.sh"

rm -rf "$record"
mkdir -p "$record"
run() {
    local name=$1
    shift
    mkdir -p "$record/$name"
    "$huecast" "$@" >"$record/$name/stdout" 2>"$record/$name/stderr" 3>"$record/$name/progress"
    echo $? >"$record/$name/status"
}
run probe probe "$inputs/plate.%04d.exr" --json
run probe-range probe "$inputs/plate.%04d.exr" --json --first 2 --last 3
run yuv convert --input "$inputs/plate.%04d.exr" --size 160x90 --out-yuv - --progress-fd 3
run exr convert --input "$inputs/plate.%04d.exr" --out-float "$record/exr/frames" --progress-fd 3
run stdin convert --stdin-float 4x2 --frames 2 --src ACEScg --out-yuv - <"$inputs/frames.gbrpf32"
blank_capdates "$record"/exr/frames/*.exr
run missing probe "$inputs/missing.%04d.exr" --json
run bad-view convert --input "$inputs/plate.%04d.exr" --view Nonsense --out-yuv -
