# shellcheck shell=bash
# Sourced by the release and farm checks.

# blank_capdates FILE...: the OpenEXR writer stamps the time of writing into every header
# (capDate); blanking it lets files written at different moments compare by everything else.
blank_capdates() {
    local f
    for f in "$@"; do
        perl -0777 -pi -e 's/(capDate\0string\0\x13\0\0\0).{19}/$1 . ("0" x 19)/se' "$f"
    done
}
