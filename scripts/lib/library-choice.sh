# shellcheck shell=bash
# Sourced by scripts/build-root.sh. Turns the pins in scripts/library-versions into the packages
# to install from what the archive carries: a pin when the archive has it, otherwise the newest
# version of the same upstream release series (major.minor), never a newer series.
# resolve_pins asks the archive through two functions the caller defines:
#   archive_versions NAME          `apt-cache madison NAME` lines (NAME | VERSION | SOURCE)
#   archive_record NAME VERSION    `apt-cache show NAME=VERSION` output

# Prints the upstream release series of a Debian version: 1:3.4.16+ds-1 gives 3.4.
version_series() {
    local upstream=${1#*:}
    upstream=${upstream%-*}
    [[ "$upstream" =~ ^([0-9]+)\.([0-9]+) ]] || return 1
    printf '%s.%s\n' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
}

# Prints every version in madison lines on stdin, newest first by Debian version order.
listed_versions() {
    local name version rest all=() i j t
    while IFS='|' read -r name version rest; do
        version=${version//[[:space:]]/}
        [[ -n "$version" ]] && all+=("$version")
    done
    for ((i = 1; i < ${#all[@]}; i++)); do
        for ((j = i; j > 0; j--)); do
            dpkg --compare-versions "${all[j]}" gt "${all[j - 1]}" || break
            t=${all[j]}
            all[j]=${all[j - 1]}
            all[j - 1]=$t
        done
    done
    ((${#all[@]} == 0)) || printf '%s\n' "${all[@]}"
}

# Reads madison lines on stdin and prints the version to install for a pinned VERSION: the pin
# itself when listed, else the newest listed version of its series. Fails when the series is gone.
choose_version() {
    local pin=$1 series version listed
    series=$(version_series "$pin") || return 1
    listed=$(listed_versions)
    if grep -qxF -- "$pin" <<<"$listed"; then
        printf '%s\n' "$pin"
        return 0
    fi
    while read -r version; do
        if [[ -n "$version" && "$(version_series "$version")" == "$series" ]]; then
            printf '%s\n' "$version"
            return 0
        fi
    done <<<"$listed"
    return 1
}

# Reads an `apt-cache show` record on stdin and prints the packages it depends on at exactly
# VERSION (a -dev package's runtime library, whose name carries the soname).
exact_dependencies() {
    local version=$1
    sed -n 's/^Depends:[[:space:]]*//p' | tr ',' '\n' |
        awk -v want="(= $version)" '{
            sub(/^[ \t]+/, ""); sub(/[ \t]+$/, "")
            name = $1; sub(/:any$/, "", name)
            rest = $0; sub(/^[^ \t(]+[ \t]*/, "", rest)
            if (rest == want && index($0, "|") == 0) print name
        }' | sort -u
}

# Prints the name=version lines to install for the pins given as arguments (apt name=version),
# and on stderr one line per substitution. A family is a -dev pin and the other pins at its
# version (runtime library, tools): they move together to the version chosen for the -dev
# package. A member the archive lacks at that version (a runtime library whose soname changed)
# is replaced by what the -dev package depends on at exactly that version. A pin that shares no
# -dev pin's version is chosen on its own. Fails, after one line per cause, when a series is
# gone or a member has no replacement.
resolve_pins() {
    local pins=("$@") names=("${@%%=*}") heads=() install=() failed=0
    local pin other name version shared
    for pin in "${pins[@]}"; do
        shared=0
        for other in "${pins[@]}"; do
            [[ "$other" == *-dev="${pin#*=}" ]] && shared=1
        done
        [[ "${pin%%=*}" == *-dev || $shared == 0 ]] && heads+=("$pin")
    done
    local chosen newest member listing replacements replacement
    for pin in "${heads[@]}"; do
        name=${pin%%=*} version=${pin#*=}
        listing=$(archive_versions "$name")
        if ! chosen=$(choose_version "$version" <<<"$listing"); then
            newest=$(listed_versions <<<"$listing" | sed -n 1p)
            echo "build-root: the archive carries no $name of the $(version_series "$version")" \
                 "series (pinned: $version${newest:+; newest: $newest}); pin a tested version in" \
                 "scripts/library-versions" >&2
            failed=1
            continue
        fi
        [[ "$chosen" == "$version" ]] ||
            echo "build-root: $name $version is gone from the archive; using $chosen" >&2
        install+=("$name=$chosen")
        [[ "$name" == *-dev ]] || continue
        replacements=$(archive_record "$name" "$chosen" | exact_dependencies "$chosen" |
                       grep -vxF -f <(printf '%s\n' "${names[@]}") || true)
        for member in "${pins[@]}"; do
            [[ "${member#*=}" == "$version" && "$member" != "$pin" ]] || continue
            member=${member%%=*}
            if grep -qxF -- "$chosen" <<<"$(archive_versions "$member" | listed_versions)"; then
                [[ "$chosen" == "$version" ]] ||
                    echo "build-root: $member $version is gone from the archive; using $chosen" >&2
                install+=("$member=$chosen")
            elif [[ -n "$replacements" ]]; then
                echo "build-root: $member $version is gone from the archive; using" \
                     "${replacements//$'\n'/, } $chosen, which $name $chosen depends on" >&2
                while read -r replacement; do
                    install+=("$replacement=$chosen")
                done <<<"$replacements"
            else
                echo "build-root: the archive carries no $member $chosen, the version of $name" \
                     "it installs" >&2
                failed=1
            fi
        done
    done
    ((${#install[@]} == 0)) || printf '%s\n' "${install[@]}" | awk '!seen[$0]++'
    return $failed
}
