#!/usr/bin/env bash
# Builds huecast and runs every test: a warnings-as-errors build, then the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the threaded parts under
# ThreadSanitizer. Sets up the library root first when it is missing or out of date.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

ROOT=${HUECAST_ROOT:-/opt/huecast-root}
./scripts/build-root.sh

run_suite() {
    local dir=$1 sanitize=$2 filter=$3
    ./scripts/in-root.sh bash -c "
        set -e
        cmake -S . -B '$dir' -G Ninja -DHUECAST_WERROR=ON -DHUECAST_ROOT='$ROOT' \
              -DHUECAST_SANITIZE='$sanitize' >/dev/null
        cmake --build '$dir'
        ctest --test-dir '$dir' --output-on-failure -j 2 $filter"
}

echo "== build and tests"
run_suite build "" ""
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
run_suite build-asan "address,undefined" ""
echo "== parallel colour processing under ThreadSanitizer"
run_suite build-tsan "thread" "-R 'ColorProcessor|Convert'"
