# shellcheck shell=bash
# Sourced by every script that uses the library root: where it is, HUECAST_ROOT when set, else
# the one default.
HUECAST_ROOT=${HUECAST_ROOT:-/opt/huecast-root}
