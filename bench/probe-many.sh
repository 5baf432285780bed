#!/usr/bin/env bash
# Benchmark: probe of many inputs in one run against one run per input, and the peak memory of a
# long list against a short one.
# Usage: bench/probe-many.sh [INPUTS]   (default 400; builds huecast first; runs inside the
# library root, which must exist)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ROOT=${HUECAST_ROOT:-/opt/huecast-root}
./scripts/in-root.sh bash -c "cmake -S . -B build -G Ninja -DHUECAST_WERROR=ON -DHUECAST_ROOT='$ROOT' >/dev/null &&
                              cmake --build build --target huecast >/dev/null"
exec ./scripts/in-root.sh bash bench/probe-many-inner.sh "${1:-400}"
