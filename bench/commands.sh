#!/usr/bin/env bash
# Benchmark: the config command against a probe of one OpenEXR file and against the colour
# library's own checker, and a 10-bit YUV convert against the same 8-bit convert, each pair timed
# in turn in one run.
# Usage: bench/commands.sh [ROUNDS] [FRAMES]   (defaults 15 and 24; builds huecast first; runs
# inside the library root, which must exist)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib/build.sh
build_in_root -q build huecast -- -DHUECAST_WERROR=ON
exec ./scripts/in-root.sh bash bench/commands-inner.sh "${1:-15}" "${2:-24}"
