#!/usr/bin/env bash
# Builds huecast and runs every test: a formatting check, shellcheck over the shell scripts, a
# warnings-as-errors build with the whole suite, the suite again under AddressSanitizer with
# UndefinedBehaviorSanitizer, the threaded parts under ThreadSanitizer, the release artefacts on a
# clean Debian 12 root, the farm guide's Slurm array job on a one-node cluster of this machine, and a
# minute of fuzzing per fuzz target.
# --quick stops after the checks, the plain build and the tests labelled "quick" (every unit test
# and a smoke set of black-box runs, tests/CMakeLists.txt says which): an answer in under three
# minutes while working.
# Sets up the library root first when it is missing or out of date.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

quick=""
case ${1:-} in
    "") ;;
    --quick) quick=1 ;;
    *)
        echo "usage: scripts/test.sh [--quick]" >&2
        exit 2
        ;;
esac

source scripts/lib/build.sh
./scripts/build-root.sh

# The root's clang-format, one known version; git runs on the host, which has the repository.
source scripts/lib/clang-format.sh
echo "== formatting ($CLANG_FORMAT)"
git ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'fuzz/*.cpp' 'fuzz/*.h' 'packaging/*.c' |
    ./scripts/in-root.sh xargs -0 "$CLANG_FORMAT" --dry-run --Werror

# The root's shellcheck, for the same reason. Sourced files are followed from the repository's top
# or the sourcing script's folder, whichever the script names them from.
echo "== shellcheck"
git ls-files -z 'scripts/*.sh' 'bench/*.sh' 'tests/scripts/*.sh' |
    ./scripts/in-root.sh xargs -0 shellcheck --external-sources --source-path=SCRIPTDIR

run_suite() {
    local dir=$1 sanitize=$2 filter=${3:-}
    build_in_root "$dir" -- -DHUECAST_WERROR=ON -DHUECAST_SANITIZE="$sanitize"
    ./scripts/in-root.sh bash -c "
        export TSAN_OPTIONS=suppressions=\$PWD/tests/tsan.supp
        ctest --test-dir '$dir' --output-on-failure -j 2 $filter"
}

if [[ -n "$quick" ]]; then
    echo "== build, unit tests and black-box smoke tests"
    run_suite build "" "-L '^quick\$'"
    echo "== quick run: the other black-box tests and the sanitizer, release, farm and fuzz stages left out"
    exit 0
fi
# Each test in a process of its own: the whole-program runs of the unit tests (label "whole") are
# the quick run's.
echo "== build and tests"
run_suite build "" "-LE '^whole\$'"
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
run_suite build-asan "address,undefined" "-LE '^whole\$'"
# Our threads: the row bands (colour application, resize, widening of stored values, YUV encoding)
# and the stages of convert, through the tests labelled "threaded" (tests/CMakeLists.txt says
# which); the rest of the suite would only exercise the uninstrumented libraries' own pools.
echo "== row bands and convert runs under ThreadSanitizer"
run_suite build-tsan "thread" "-L '^threaded\$'"
echo "== release artefacts on a clean Debian 12 machine"
./scripts/test-release.sh
echo "== the farm guide's array job on a one-node Slurm cluster"
./scripts/test-farm.sh
echo "== fuzz targets, one minute each"
./scripts/fuzz.sh 60
