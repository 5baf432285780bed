#!/usr/bin/env bash
# Runs a command inside the library root, with this repository mounted at the same
# path, so build trees and test paths read the same inside and outside.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$repo/scripts/lib/root.sh"
ROOT=$HUECAST_ROOT

# A private mount namespace: the mounts vanish with the command.
# shellcheck disable=SC2016 # the script is expanded by the inner shell, not this one
exec unshare --mount --propagation private bash -c '
    set -e
    root=$1 repo=$2
    shift 2
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    # The kernel view a process expects: CPUs, and the cgroups that may hold a CPU quota.
    mount --rbind /sys "$root/sys"
    mkdir -p "$root$repo"
    mount --bind "$repo" "$root$repo"
    exec chroot "$root" env -i HOME=/root LANG=C.UTF-8 \
        PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin \
        bash -c "cd \"\$0\" && exec \"\$@\"" "$repo" "$@"
' bash "$ROOT" "$repo" "$@"
