#!/usr/bin/env bash
# The running half of bench/same-bytes.sh, run inside the library root: each job once with the old
# binary and once with the new, in turn, from the same directory on the same fixtures, then a byte
# comparison of everything the two runs wrote.
set -euo pipefail
old=$PWD/$1 new=$PWD/$2
work=$(mktemp -d -t huecast-same-bytes-XXXXXX)
trap 'rm -rf "$work"' EXIT
source bench/lib/sequence.sh
source scripts/lib/exr-dates.sh

# Fixtures, small so that every job takes about a start-up's time. Jobs run from this directory
# and name the fixtures relative to it, but for the few that name them by their full path.
in=$work/in
mkdir -p "$in"
cd "$in"
make_sequence seq 64x36 3
oiiotool --pattern fill:topleft=0,0,0:topright=1,0,0:bottomleft=0,1,0:bottomright=0,0,1 40x30 3 \
    -d uint8 -o photo.png
oiiotool --pattern fill:top=0.9,0.5,0.1:bottom=0.1,0.3,0.8 40x30 3 -d uint16 -o plain.tif
oiiotool --pattern constant:color=0.1,0.2,0.3,0.4,0.5,0.6 32x24 6 \
    --chnames diffuse.R,diffuse.G,diffuse.B,specular.R,specular.G,specular.B -d half -o layers.exr
mkdir gap mixed over
cp seq/plate.0001.exr gap/shot.0001.exr
cp seq/plate.0003.exr gap/shot.0003.exr
cp seq/plate.0001.exr mixed/mix.0001.exr
oiiotool seq/plate.0002.exr --resize 32x18 -o mixed/mix.0002.exr
cp seq/plate.0001.exr over/frame.1.exr
head -c $(($(stat -c %s seq/plate.0001.exr) - 200)) seq/plate.0001.exr >damaged.exr
echo 'not an image' >notimage.exr
# Two 16x8 frames of ffmpeg's gbrpf32le, and a stream that stops within the second.
python3 - <<'PY'
import struct

width, height = 16, 8
with open("frames.raw", "wb") as raw:
    for frame in range(2):
        for plane in range(3):
            raw.write(struct.pack(f"<{width * height}f", *(
                0.05 * (plane + 1) + 0.1 * frame + 0.5 * (i % width) / width + 0.02 * (i // width)
                for i in range(width * height))))
PY
head -c 2000 frames.raw >short.raw
cat >grade.ccc <<'CCC'
<ColorCorrectionCollection xmlns="urn:ASC:CDL:v1.01">
  <ColorCorrection id="warm">
    <SOPNode><Slope>1.1 1.0 0.9</Slope><Offset>0.01 0 -0.01</Offset><Power>1 1 1</Power></SOPNode>
    <SATNode><Saturation>1.2</Saturation></SATNode>
  </ColorCorrection>
  <ColorCorrection id="cool">
    <SOPNode><Slope>0.9 1.0 1.1</Slope><Offset>0 0 0.01</Offset><Power>1.1 1 0.95</Power></SOPNode>
    <SATNode><Saturation>0.8</Saturation></SATNode>
  </ColorCorrection>
</ColorCorrectionCollection>
CCC
# A list of inputs with failing lines: a missing file, a layered file and an empty line.
printf '%s\n' seq/plate.%04d.exr photo.png missing.exr layers.exr '' gap/shot.%04d.exr >list.txt
echo 'probe photo.png --json' >not-json.txt
find . -type f -print0 | sort -z | xargs -0 sha256sum >"$work/fixtures.sum"

count=0 differing=0

# run_one BINARY DIR STDIN WORD...: one run, with descriptor 3 open for progress and 9 closed;
# everything it writes is kept in DIR, the out/ directory it may write included, which is made
# beforehand when make_out is set.
make_out=""
run_one() {
    local binary=$1 dir=$2 input=$3 status=0
    shift 3
    mkdir -p "$dir/files"
    [[ -z $make_out ]] || mkdir out
    "$binary" "$@" <"$input" >"$dir/stdout" 2>"$dir/stderr" 3>"$dir/progress" 9>&- || status=$?
    echo "$status" >"$dir/status"
    if [[ -e out ]]; then
        mv out "$dir/files/"
    fi
}

# exr_same_but_capdate A B: whether two OpenEXR files differ only in the second each was written.
exr_same_but_capdate() {
    cp "$1" "$work/a.exr"
    cp "$2" "$work/b.exr"
    blank_capdates "$work/a.exr" "$work/b.exr"
    cmp -s "$work/a.exr" "$work/b.exr"
}

# differing_files A B: the files under A and B that only one run wrote or whose bytes differ. The
# second an OpenEXR file was written (capDate) is the clock's, not the build's: it is left out.
differing_files() {
    local a=$1 b=$2 path list=()
    while IFS= read -r path; do
        if [[ ! -e $a/$path || ! -e $b/$path ]]; then
            list+=("$path (one run only)")
        elif [[ -f $a/$path ]] && ! cmp -s "$a/$path" "$b/$path"; then
            if [[ $path != *.exr ]] || ! exr_same_but_capdate "$a/$path" "$b/$path"; then
                list+=("$path")
            fi
        fi
    done < <({
        find "$a" -mindepth 1 -printf '%P\n'
        find "$b" -mindepth 1 -printf '%P\n'
    } | sort -u)
    local joined
    joined=$(printf '%s, ' "${list[@]}")
    echo "${joined%, }"
}

# first_difference A B: where two files that differ part, as cmp finds it.
first_difference() {
    local where
    where=$(cmp "$1" "$2" 2>&1 || true)
    case $where in
        *"differ: byte "*) where=${where#*differ: }; echo "from ${where%%,*}" ;;
        *EOF*) echo "one is a prefix of the other" ;;
        *) echo "$where" ;;
    esac
}

# What a run wrote, in short: its error message, else the sizes of its outputs.
summary() {
    local dir=$1 files
    if [[ -s $dir/stderr ]]; then
        sed -n '1s/.*"message":"\([^"]*\)".*/\1/p' "$dir/stderr"
        return
    fi
    files=$(find "$dir/files" -type f | wc -l)
    printf 'stdout %s B, progress %s lines, %s files\n' "$(stat -c %s "$dir/stdout")" \
        "$(wc -l <"$dir/progress")" "$files"
}

# job [-i STDIN] [-o] NAME WORD...: huecast WORDS with each binary, standard input from STDIN
# (default: none), into an out/ directory that exists before the run with -o; prints whether the
# two runs wrote the same bytes, and where they did not.
job() {
    local input=/dev/null
    if [[ $1 == -i ]]; then
        input=$2
        shift 2
    fi
    make_out=""
    if [[ $1 == -o ]]; then
        make_out=1
        shift
    fi
    local name=$1 what=() part files
    shift
    count=$((count + 1))
    local a=$work/runs/$count/old b=$work/runs/$count/new
    run_one "$old" "$a" "$input" "$@"
    run_one "$new" "$b" "$input" "$@"
    cmp -s "$a/status" "$b/status" || what+=("exit $(<"$a/status")/$(<"$b/status")")
    for part in stdout stderr progress; do
        cmp -s "$a/$part" "$b/$part" || what+=("$part ($(first_difference "$a/$part" "$b/$part"))")
    done
    files=$(differing_files "$a/files" "$b/files")
    [[ -z $files ]] || what+=("files: $files")
    if ((${#what[@]} == 0)); then
        printf '%-9s %s  %-58s %s\n' same "$(<"$b/status")" "$name" "$(summary "$b")"
    else
        differing=$((differing + 1))
        local joined
        joined=$(printf '%s; ' "${what[@]}")
        printf '%-9s %s  %-58s %s\n' DIFFERENT "$(<"$b/status")" "$name" "${joined%; }"
    fi
}

# both NAME WORD...: the job as given, then with --error-detail at its end.
both() {
    local name=$1
    shift
    job "$name" "$@"
    job "$name, detail" "$@" --error-detail
}

# spare [-i STDIN] NAME WORD...: the job handed to a spare (huecast --standby) as its JSON line,
# followed on standard input by STDIN's bytes.
spare() {
    local extra=/dev/null
    if [[ $1 == -i ]]; then
        extra=$2
        shift 2
    fi
    local name=$1 line=$work/spare-$((count + 1)).in
    shift
    {
        python3 -c 'import json, sys; print(json.dumps(sys.argv[1:]))' "$@"
        cat "$extra"
    } >"$line"
    job -i "$line" "spare: $name" --standby
}

seq=seq/plate.%04d.exr
studio_view="ACES 2.0 - SDR 100 nits (Rec.709)"
start=$SECONDS
echo "fixtures in $in; old: $old, new: $new"
echo
printf '%-9s %s  %-58s %s\n' verdict st job "what the new run wrote"

# The version line and the bare command line.
job "version" --version
both "version not alone" --version --json
both "standby not alone" --standby probe photo.png --json
both "no command" --json
both "unknown command word" render photo.png --json

# Probe lines.
job "probe: 8-bit PNG" probe photo.png --json
job "probe: 16-bit TIFF" probe plain.tif --json
job "probe: sequence" probe "$seq" --json
job "probe: sequence, --first/--last" probe "$seq" --json --first 2 --last 3
job "probe: sequence, detail" probe "$seq" --json --detail
job "probe: layered file, detail" probe layers.exr --detail --json
job "probe: sequence with a gap, detail" probe gap/shot.%04d.exr --json --detail
job "probe: options before --json" probe photo.png --config ocio://cg-config-latest --json
job "probe: list with failing lines" probe --inputs-from list.txt --json
job "probe: list with failing lines, detail" probe --inputs-from list.txt --json --error-detail
job "probe: list, --first/--last" probe --inputs-from list.txt --json --first 1 --last 3
job -i list.txt "probe: list on stdin, --detail" probe --inputs-from - --json --detail
both "probe: unreadable list" probe --inputs-from missing.txt --json
both "probe: --inputs-from not right after probe" probe photo.png --json --inputs-from list.txt

# Probe errors.
both "probe: missing file" probe missing.exr --json
job "probe: missing file by full path, detail" probe "$in/missing.exr" --json --error-detail
both "probe: not an image" probe notimage.exr --json
both "probe: no frames match" probe nothing.%04d.exr --json
both "probe: two frame numbers" probe seq/plate.%04d.%02d.exr --json
both "probe: without --json" probe photo.png
both "probe: no input" probe
both "probe: unknown option" probe photo.png --json --bogus 1
both "probe: convert option" probe photo.png --json --size 4x4
both "probe: config option" probe photo.png --json --colorspace ACEScg
both "probe: duplicate option" probe photo.png --json --json
both "probe: missing value" probe photo.png --json --config
both "probe: value starting with --" probe photo.png --config --json
both "probe: empty value" probe photo.png --json --config ''
both "probe: bad integer" probe "$seq" --json --first one --last 3
both "probe: --first alone" probe "$seq" --json --first 1
both "probe: last before first" probe "$seq" --json --first 3 --last 1
both "probe: range beyond the frames" probe "$seq" --json --first 1 --last 5
both "probe: range on a single file" probe photo.png --json --first 1 --last 2
both "probe: missing configuration" probe photo.png --json --config missing.ocio
job -i not-json.txt "probe: list on stdin, detail first" --error-detail probe --inputs-from - --json

# Config lines.
job "config: default" config --json
job "config: --colorspace" config --json --colorspace ACEScg
job "config: --check" config --json --check
job "config: cg-config-latest, --colorspace, --check" config --config ocio://cg-config-latest \
    --colorspace "sRGB Encoded Rec.709 (sRGB)" --json --check
both "config: without --json" config --colorspace ACEScg
both "config: unknown option" config --json --bogus 1
both "config: probe option" config --json --first 1
both "config: duplicate option" config --json --check --check
both "config: missing value" config --json --colorspace
both "config: unknown colour space" config --json --colorspace Nope
both "config: missing configuration" config --json --config missing.ocio

# Convert: YUV.
job "convert: PNG to YUV" convert --input photo.png --out-yuv -
job "convert: sequence to YUV, progress" convert --input "$seq" --out-yuv - --progress-fd 3
job "convert: sequence to YUV, --size" convert --input "$seq" --size 30x17 --out-yuv -
job "convert: sequence to YUV, --no-dither" convert --no-dither --input "$seq" --out-yuv -
job "convert: --first/--last to YUV" convert --input "$seq" --first 2 --last 3 --out-yuv -
job "convert: yuv420p10le" convert --input "$seq" --out-yuv - --yuv-format yuv420p10le
job "convert: p010le, --size" convert --input "$seq" --out-yuv - --yuv-format p010le --size 20x10
job "convert: p010le, PQ display" convert --input "$seq" --out-yuv - --yuv-format p010le \
    --display "Rec.2100-PQ - Display"
job "convert: TIFF, --src, un-tone-mapped view" convert --input plain.tif --src "Linear Rec.709 (sRGB)" \
    --view Un-tone-mapped --out-yuv -
job "convert: layer, --src" convert --input layers.exr --layer specular --src ACEScg --out-yuv -
job "convert: --look" convert --input "$seq" --look "ACES 1.3 Reference Gamut Compression" \
    --out-yuv -
job "convert: inverted --look" convert --input "$seq" --look "-ACES 1.3 Reference Gamut Compression" \
    --out-yuv -
job "convert: --look-file, --cccid" convert --input "$seq" --look-file grade.ccc --cccid cool \
    --out-yuv -
job "convert: --look-file alone, display, view" convert --input photo.png --look-file grade.ccc \
    --display "sRGB - Display" --view "$studio_view" --out-yuv -
job -i frames.raw "convert: stdin frames to YUV, progress" convert --stdin-float 16x8 --frames 2 \
    --src ACEScg --out-yuv - --progress-fd 3

# Convert: OpenEXR.
job "convert: sequence to OpenEXR, progress" convert --input "$seq" --out-float out --progress-fd 3
job "convert: PNG to OpenEXR, --size" convert --input photo.png --size 20x15 --out-float out
job -i frames.raw "convert: stdin frames to OpenEXR" convert --stdin-float 16x8 --frames 2 \
    --src ACEScg --out-float out/deeper --progress-fd 3

# Convert: what each frame's view gives its outputs and progress lines.
job "convert: PQ light levels" convert --input "$seq" --out-yuv - --yuv-format yuv420p10le \
    --display "Rec.2100-PQ - Display" --light-levels --progress-fd 3
job "convert: HLG light levels, top-left chroma" convert --input "$seq" --out-yuv - \
    --yuv-format p010le --display "Rec.2100-HLG - Display" --chroma-siting topleft \
    --light-levels --progress-fd 3
job "convert: preview, progress" convert --input "$seq" --precision preview --lut-size 17 \
    --out-yuv - --progress-fd 3
job "convert: tagged OpenEXR, preview" convert --input "$seq" --precision preview --out-float out \
    --tag-exr --progress-fd 3
job "convert: tagged OpenEXR, look file" convert --input "$seq" --out-float out --tag-exr \
    --look-file grade.ccc --cccid warm
both "convert: light levels of an SDR stream" convert --input "$seq" --out-yuv - \
    --yuv-format yuv420p10le --light-levels --progress-fd 3
both "convert: light levels of 8 bits" convert --input "$seq" --out-yuv - --light-levels \
    --progress-fd 3
both "convert: 10-bit, unknown view" convert --input "$seq" --out-yuv - --yuv-format p010le \
    --view Nope

# Convert: command-line errors.
both "convert: nothing" convert
both "convert: no output" convert --input photo.png
both "convert: no input" convert --out-yuv -
both "convert: two output modes" convert --input photo.png --out-yuv - --out-float out
both "convert: two input modes" convert --input photo.png --stdin-float 4x4 --frames 1 --out-yuv -
both "convert: stdin without --frames" convert --stdin-float 4x4 --out-yuv -
both "convert: --frames 0" convert --stdin-float 4x4 --frames 0 --out-yuv -
both "convert: --frames without stdin" convert --input photo.png --frames 2 --out-yuv -
both "convert: --cccid without --look-file" convert --input photo.png --cccid warm --out-yuv -
both "convert: --yuv-format without --out-yuv" convert --input photo.png --yuv-format p010le \
    --out-float out
both "convert: unknown --yuv-format" convert --input photo.png --out-yuv - --yuv-format nv12
both "convert: --out-yuv to a file" convert --input photo.png --out-yuv out.yuv
both "convert: unknown option" convert --input photo.png --out-yuv - --bogus 1
both "convert: probe option" convert --input photo.png --out-yuv - --inputs-from list.txt
both "convert: config option" convert --input photo.png --out-yuv - --colorspace ACEScg
both "convert: duplicate option" convert --input photo.png --input photo.png --out-yuv -
both "convert: duplicate flag" convert --input photo.png --out-yuv - --no-dither --no-dither
both "convert: missing value" convert --out-yuv - --input
both "convert: value starting with --" convert --input --out-yuv -
both "convert: empty value" convert --input '' --out-yuv -
both "convert: bad integer" convert --stdin-float 4x4 --frames two --out-yuv -
both "convert: bad progress descriptor" convert --input photo.png --out-yuv - --progress-fd x
both "convert: closed progress descriptor" convert --input photo.png --out-yuv - --progress-fd 9
both "convert: progress on standard output" convert --input photo.png --out-yuv - --progress-fd 1
both "convert: size without x" convert --input photo.png --out-yuv - --size 20
both "convert: zero size" convert --input photo.png --out-yuv - --size 0x10
both "convert: size past any buffer" convert --input photo.png --out-yuv - \
    --size 2000000000x2000000000
both "convert: size past the memory" convert --input photo.png --out-yuv - --size 200000x200000
both "convert: bad stdin size" convert --stdin-float 16by8 --frames 1 --out-yuv -
both "convert: --first alone" convert --input "$seq" --first 1 --out-yuv -
both "convert: last before first" convert --input "$seq" --first 3 --last 2 --out-yuv -
both "convert: range on a single file" convert --input photo.png --first 1 --last 1 --out-yuv -
both "convert: output over the input" convert --input over/frame.%d.exr --out-float over

# Convert: input and colour errors.
both "convert: missing input" convert --input missing.exr --out-yuv -
both "convert: not an image" convert --input notimage.exr --out-yuv -
both "convert: damaged pixels" convert --input damaged.exr --out-float out
both "convert: sequence with a gap" convert --input gap/shot.%04d.exr --out-yuv -
both "convert: range beyond the frames" convert --input "$seq" --first 2 --last 4 --out-yuv -
both "convert: mixed sizes after one frame" convert --input mixed/mix.%04d.exr --out-yuv - \
    --progress-fd 3
both "convert: no source colour space" convert --input layers.exr --layer diffuse --out-yuv -
both "convert: layers compete" convert --input layers.exr --src ACEScg --out-yuv -
both "convert: missing layer" convert --input layers.exr --src ACEScg --layer beauty --out-yuv -
both "convert: unknown colour space" convert --input "$seq" --src Nope --out-yuv -
both "convert: unknown display" convert --input "$seq" --display Nope --out-yuv -
both "convert: unknown view" convert --input "$seq" --view Nope --out-yuv -
both "convert: unknown look" convert --input "$seq" --look Nope --out-yuv -
both "convert: missing look file" convert --input "$seq" --look-file missing.ccc --out-yuv -
both "convert: unknown CDL id" convert --input "$seq" --look-file grade.ccc --cccid hot --out-yuv -
both "convert: 10-bit on a display without a signal" convert --input "$seq" --out-yuv - \
    --yuv-format yuv420p10le --display "Display P3 HDR - Display"
both "convert: missing configuration" convert --input "$seq" --config missing.ocio --out-yuv -
job -i short.raw "convert: stdin stream ends early, progress" convert --stdin-float 16x8 --frames 2 \
    --src ACEScg --out-yuv - --progress-fd 3 --error-detail

# Bake: shader lines, LUT files and their measured error.
job "bake: GLSL 4.0 shader" bake --src ACEScg --shader glsl-4.0
job "bake: GLSL 1.2 shader, --function-name" bake --src ACEScg --shader glsl-1.2 \
    --function-name preview_view
job "bake: GLSL ES 3.0 shader, look file, display, view" bake --src ACEScg --shader glsl-es-3.0 \
    --look-file grade.ccc --cccid warm --display "sRGB - Display" --view "$studio_view"
job "bake: HLSL shader, --look" bake --src ACEScg --shader hlsl-dx11 \
    --look "ACES 1.3 Reference Gamut Compression"
job "bake: Metal shader, PQ display" bake --src ACEScg --shader msl-2.0 \
    --display "Rec.2100-PQ - Display"
job "bake: OSL shader, sRGB source" bake --src "sRGB Encoded Rec.709 (sRGB)" --shader osl-1
job "bake: single-texture shader, --lut-size" bake --src ACEScg --shader glsl-4.0 --lut-size 17
job -o "bake: CLF file" bake --src ACEScg --lut clf --out-lut out/view.clf --lut-size 17
job -o "bake: cube file, log source" bake --src ACEScct --lut cube --out-lut out/view.cube \
    --lut-size 17
job -o "bake: cube file, default size" bake --src ACEScg --lut cube --out-lut out/view.cube
job -o "bake: CLF file, un-tone-mapped view" bake --src "Linear Rec.709 (sRGB)" \
    --view Un-tone-mapped --lut clf --out-lut out/view.clf --lut-size 9

# Bake: errors.
both "bake: nothing" bake
both "bake: no form" bake --src ACEScg
both "bake: two forms" bake --src ACEScg --shader glsl-4.0 --lut clf --out-lut out/view.clf
both "bake: no source" bake --shader glsl-4.0
both "bake: unknown language" bake --src ACEScg --shader glsl-9
both "bake: unknown LUT format" bake --src ACEScg --lut 3dl --out-lut out/view.3dl
both "bake: --lut without --out-lut" bake --src ACEScg --lut clf
both "bake: --out-lut without --lut" bake --src ACEScg --shader glsl-4.0 --out-lut out/view.clf
both "bake: --function-name without --shader" bake --src ACEScg --lut clf \
    --out-lut out/view.clf --function-name f
both "bake: not a function name" bake --src ACEScg --shader glsl-4.0 --function-name 2view
both "bake: --lut-size too small" bake --src ACEScg --lut cube --out-lut out/view.cube \
    --lut-size 1
both "bake: --lut-size too large" bake --src ACEScg --shader glsl-4.0 --lut-size 130
both "bake: --cccid without --look-file" bake --src ACEScg --shader glsl-4.0 --cccid warm
both "bake: convert option" bake --src ACEScg --shader glsl-4.0 --input photo.png
both "bake: unknown colour space" bake --src Nope --shader glsl-4.0
both "bake: unknown view" bake --src ACEScg --shader glsl-4.0 --view Nope
both "bake: missing look file" bake --src ACEScg --shader glsl-4.0 --look-file missing.ccc
both "bake: missing configuration" bake --src ACEScg --shader glsl-4.0 --config missing.ocio
both "bake: LUT into a missing directory" bake --src ACEScg --lut clf --out-lut out/none/view.clf
job -o "bake: LUT over a directory, detail" bake --src ACEScg --lut cube --out-lut out \
    --error-detail

# Jobs through a spare.
spare "probe: sequence, detail" probe "$seq" --json --detail
spare "config: --colorspace" config --json --colorspace ACEScg
spare -i frames.raw "convert: stdin frames to YUV, progress" convert --stdin-float 16x8 --frames 2 \
    --src ACEScg --out-yuv - --progress-fd 3
spare "convert: sequence to OpenEXR" convert --input "$seq" --out-float out --size 32x18
spare "convert: unknown view, detail" convert --input "$seq" --view Nope --out-yuv - --error-detail
spare "bake: GLSL 4.0 shader" bake --src ACEScg --shader glsl-4.0
job -i not-json.txt "spare: a line that is not a JSON array" --standby
job "spare: standard input closed before a line" --standby

echo
echo "$count jobs: $((count - differing)) same, $differing different, in $((SECONDS - start)) s"
# A job that wrote anywhere but out/ shows here.
if ! find . -type f -print0 | sort -z | xargs -0 sha256sum | cmp -s - "$work/fixtures.sum"; then
    echo "DIFFERENT: the fixtures changed while the jobs ran"
    exit 1
fi
((differing == 0))
