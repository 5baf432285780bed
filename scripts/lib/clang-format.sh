# shellcheck shell=bash
# Sourced by scripts/build-root.sh and scripts/test.sh: the one clang-format the formatting check
# runs, a versioned package installed in the library root, so the result does not depend on the
# host.
# shellcheck disable=SC2034 # read by the scripts that source this file
CLANG_FORMAT=clang-format-21
