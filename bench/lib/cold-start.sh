# shellcheck shell=bash
# Run by bench/standby-inner.sh inside the library root: where a cold start goes, for an old and
# a new huecast, with the colour library's checker beside them.
# Usage: bash bench/lib/cold-start.sh OLD-BINARY NEW-BINARY EXR ROUNDS
set -euo pipefail
old=$1 new=$2 exr=$3 rounds=$4
stats=$(mktemp -d /tmp/huecast-ld-stats-XXXXXX)
trap 'rm -rf "$stats"' EXIT

# The dynamic loader's own account of one run: its relocations and its time, in cycles.
loader() {
    rm -f "$stats"/s.*
    LD_DEBUG=statistics LD_DEBUG_OUTPUT="$stats/s" "$@" >/dev/null 2>&1 </dev/null || true
    local file key row=""
    file=$(find "$stats" -name 's.*' | head -1)
    # The last report is the one at exit: objects loaded by then, all relocations done.
    for key in "number of relocations" "relocations from cache" "relative relocations" \
        "startup time in dynamic loader" "time needed for relocation"; do
        row+=" $(grep "$key:" "$file" | tail -1 | sed 's/.*: *//') |"
    done
    echo "${row% |}"
}

# Shared libraries mapped by a run that waits on its standard input for a list of inputs.
mapped() {
    local pid
    mkfifo "$stats/list"
    exec 3<>"$stats/list" # held open, so the run waits for a line
    "$1" probe --inputs-from - --json <"$stats/list" >/dev/null 2>&1 3>&- &
    pid=$!
    sleep 2
    grep -o '/[^ ]*\.so[.0-9]*$' "/proc/$pid/maps" | sort -u | wc -l
    exec 3>&-
    wait "$pid" || true
    rm -f "$stats/list"
}

echo "| loader, one run | symbol relocations | from cache | relative relocations | loader time | of it relocation |"
echo "|---|---|---|---|---|---|"
echo "| old huecast --version | $(loader "$old" --version) |"
echo "| new huecast --version | $(loader "$new" --version) |"
echo "| ociocheck | $(loader ociocheck --iconfig ocio://studio-config-latest) |"
echo
echo "| libraries | old | new |"
echo "|---|---|---|"
echo "| ldd lines | $(ldd "$old" | wc -l) | $(ldd "$new" | wc -l) |"
echo "| shared objects mapped while waiting for a list | $(mapped "$old") | $(mapped "$new") |"
echo "| ociocheck, ldd lines | $(ldd "$(command -v ociocheck)" | wc -l) | |"
echo

# Each row adds one piece of work to the one above: exec of a program that does nothing; the
# loader and every library's constructors (a refused command line ends right after them); the
# version line; a configuration loaded and described; its processors built; the plugin catalogue
# and one file read.
python3 bench/lib/paired.py "$rounds" \
    "exec of true" -- /bin/true \
    "old: refused line (loader, constructors)" -- sh -c "\"$old\" 2>/dev/null; true" \
    "new: refused line (loader, constructors)" -- sh -c "\"$new\" 2>/dev/null; true" \
    "old: --version" -- "$old" --version \
    "new: --version" -- "$new" --version \
    "old: config --json" -- "$old" config --json \
    "new: config --json" -- "$new" config --json \
    "old: config --json --check" -- "$old" config --json --check \
    "new: config --json --check" -- "$new" config --json --check \
    "ociocheck" -- ociocheck --iconfig ocio://studio-config-latest \
    "old: probe of one 1080p OpenEXR" -- "$old" probe "$exr" --json \
    "new: probe of one 1080p OpenEXR" -- "$new" probe "$exr" --json
