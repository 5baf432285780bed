# shellcheck shell=bash
# Sourced by the root builders. apt_mirror prints the first Debian archive URI the host's
# apt uses, skipping security archives. It reads one-line sources (`deb [options] URI suite`)
# and deb822 `.sources` stanzas (fields in any order; `URIs:` may list several); comments,
# deb-src entries and disabled stanzas are ignored.
apt_mirror_from() {
    awk '
        function flush(   i) {
            if (isDeb && enabled) for (i = 1; i <= n; i++) print uris[i]
            n = 0; isDeb = 0; enabled = 1
        }
        BEGIN { enabled = 1 }
        FNR == 1 { flush() }
        /^[ \t]*$/ { flush(); next }
        /^[ \t]*#/ { next }
        { sub(/#.*/, "") }
        $1 == "deb" {
            i = 2
            if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
            if (i <= NF) print $i
            next
        }
        tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") isDeb = 1 }
        tolower($1) == "uris:" { for (i = 2; i <= NF; i++) uris[++n] = $i }
        tolower($1) == "enabled:" { enabled = (tolower($2) != "no") }
        END { flush() }
    ' "$@" | grep -v -e '/debian-security' -e 'security\.' | head -n 1
}

apt_mirror() {
    local files=() f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [[ -f "$f" ]] && files+=("$f")
    done
    ((${#files[@]})) && apt_mirror_from "${files[@]}"
}
