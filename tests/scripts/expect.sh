# shellcheck shell=bash
# Sourced by the script tests: a scratch directory $dir removed on exit, and expect LABEL WANT GOT,
# which reports a mismatch and counts it in $failures.
dir=$(mktemp -d)
# command: a test may stand in its own rm.
trap 'command rm -rf "$dir"' EXIT
failures=0
expect() {
    local label=$1 want=$2 got=$3
    if [[ "$got" != "$want" ]]; then
        printf 'FAIL %s:\n  expected [%s]\n  got      [%s]\n' "$label" "$want" "$got"
        failures=$((failures + 1))
    fi
}
