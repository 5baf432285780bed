#!/usr/bin/env bash
# Benchmark: probe of many inputs in one run against one run per input, and the peak memory of a
# long list against a short one.
# Usage: bench/probe-many.sh [INPUTS]   (default 400; builds huecast first; runs inside the
# library root, which must exist)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib/build.sh
build_in_root -q build huecast -- -DHUECAST_WERROR=ON
exec ./scripts/in-root.sh bash bench/probe-many-inner.sh "${1:-400}"
