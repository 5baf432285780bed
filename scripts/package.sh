#!/usr/bin/env bash
# Makes the release artefacts in dist/:
#   huecast-VERSION-linux-x86_64.tar.gz  a self-contained bundle that runs from any directory
#   huecast_VERSION_amd64.deb            the same bundle under /opt/huecast, with /usr/bin/huecast
# Builds the library root and huecast first when needed (build/, as the tests use it).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

source scripts/lib/root.sh
ROOT=$HUECAST_ROOT
./scripts/build-root.sh
./scripts/in-root.sh bash scripts/lib/make-bundle.sh "$ROOT" "$(git log -1 --format=%ct 2>/dev/null || echo 0)"
