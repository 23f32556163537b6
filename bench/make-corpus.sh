#!/usr/bin/env bash
# Makes the benchmark corpora.
#
#   bench/make-corpus.sh images DIR [COUNT]   COUNT image files (default 10000) in nested
#                                             folders: a few hundred distinct images in
#                                             JPEG, PNG, GIF, BMP, TIFF and WebP at several
#                                             depths, copied until COUNT is reached
#   bench/make-corpus.sh camera DIR [COUNT]   COUNT files (default 2000) that take the slow
#                                             paths: camera JPEGs (4000 to 5472 pixels, a
#                                             45 KiB EXIF block with a thumbnail, a preview
#                                             after the image), PSD, and the fixtures' camera
#                                             RAW, HEIF/AVIF and other Magick++ formats
#   bench/make-corpus.sh small  DIR [COUNT]   COUNT small image files (default 100000, about
#                                             7 KiB each) in nested folders: the fixtures'
#                                             images but the hostile ones, copied until COUNT
#                                             is reached, for searches of many files that fit
#                                             on a shared disk
#   bench/make-corpus.sh tree   DIR [COUNT]   COUNT empty files (default 100000) in nested
#                                             folders, nine in ten named *.jpg
#   bench/make-corpus.sh photos DIR [COUNT]   COUNT large JPEGs (default 200, 4000 x 3000,
#                                             noisy, no embedded previews): a few distinct
#                                             pictures copied until COUNT is reached
#
# Needs ImageMagick's convert (Debian package imagemagick); "camera" also python3 and the
# fixtures (QUARROW_FIXTURES, default ../shared/fixtures beside the repository). DIR is
# emptied first.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

CONVERT=${CONVERT:-$(command -v convert-im6.q16 || command -v convert)}
DISTINCT=${DISTINCT:-240}
CAMERA_DISTINCT=${CAMERA_DISTINCT:-24}
PER_FOLDER=${PER_FOLDER:-50}

usage() {
    sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
}

# One distinct image: number $1 into folder $2. Sizes and content vary with the number.
make_image() {
    local n=$1 out=$2
    local w=$((64 + (n * 397) % 1400)) h=$((64 + (n * 631) % 1100))
    local src=(-size "${w}x${h}" -seed "$n" plasma:fractal)
    local name
    printf -v name 'img%04d' "$n"
    case $((n % 16)) in
    0) "$CONVERT" "${src[@]}" -quality 85 -density 300 "$out/$name.jpg" ;;
    1) "$CONVERT" "${src[@]}" -colorspace Gray -quality 75 "$out/$name.jpg" ;;
    2) "$CONVERT" "${src[@]}" -quality 92 -units PixelsPerCentimeter -density 28 "$out/$name.jpeg" ;;
    3) "$CONVERT" "${src[@]}" "PNG24:$out/$name.png" ;;
    4) "$CONVERT" "${src[@]}" -alpha set -channel A -evaluate set 60% "PNG32:$out/$name.png" ;;
    5) "$CONVERT" "${src[@]}" -colors 200 "PNG8:$out/$name.png" ;;
    6) "$CONVERT" "${src[@]}" -depth 16 "PNG48:$out/$name.png" ;;
    7) "$CONVERT" "${src[@]}" -colors 64 "$out/$name.gif" ;;
    8) "$CONVERT" "${src[@]}" -monochrome "$out/$name.gif" ;;
    9) "$CONVERT" "${src[@]}" "BMP3:$out/$name.bmp" ;;
    10) "$CONVERT" "${src[@]}" -colors 16 -type Palette "BMP3:$out/$name.bmp" ;;
    11) "$CONVERT" "${src[@]}" -compress LZW -density 150 "$out/$name.tif" ;;
    12) "$CONVERT" "${src[@]}" -colorspace Gray -depth 16 "$out/$name.tiff" ;;
    13) "$CONVERT" "${src[@]}" -monochrome -compress Group4 "$out/$name.tif" ;;
    14) "$CONVERT" "${src[@]}" -quality 80 "$out/$name.webp" ;;
    15) "$CONVERT" "${src[@]}" -define webp:lossless=true "$out/$name.webp" ;;
    esac
}

make_distinct_images() {
    local distinct=$1 n jobs=0
    for ((n = 0; n < DISTINCT; n++)); do
        make_image "$n" "$distinct" &
        if ((++jobs % $(nproc) == 0)); then wait; fi
    done
    wait
}

# One camera-like JPEG: number $1 into folder $2.
make_camera_jpeg() {
    local n=$1 out=$2 w h
    case $((n % 3)) in
    0) w=4000 h=3000 ;;
    1) w=3000 h=4000 ;;
    2) w=5472 h=3648 ;;
    esac
    local tmp=$out/.parts$n
    mkdir -p "$tmp"
    "$CONVERT" -size "$((w / 8))x$((h / 8))" -seed "$n" plasma:fractal -resize "${w}x${h}!" \
        -quality 92 "$tmp/main.jpg"
    "$CONVERT" "$tmp/main.jpg" -thumbnail 160x120 -quality 75 "$tmp/thumb.jpg"
    "$CONVERT" "$tmp/main.jpg" -resize 1620x1620 -quality 85 "$tmp/preview.jpg"
    printf -v name 'cam%04d.jpg' "$n"
    python3 "$here/camera_jpeg.py" "$tmp/main.jpg" "$tmp/thumb.jpg" "$tmp/preview.jpg" \
        "$out/$name" "$n"
    rm -rf "$tmp"
}

make_distinct_camera() {
    local distinct=$1 n jobs=0
    local fixtures=${QUARROW_FIXTURES:-$here/../../shared/fixtures}
    [[ -d $fixtures/images/raw ]] || { echo "no fixtures at $fixtures" >&2; exit 1; }
    for ((n = 0; n < CAMERA_DISTINCT; n++)); do
        make_camera_jpeg "$n" "$distinct" &
        if ((++jobs % $(nproc) == 0)); then wait; fi
    done
    wait
    local psd=(
        "-colorspace sRGB" "-alpha set" "-colorspace CMYK" "-colorspace Gray -depth 16"
        "-colors 200 -type Palette" "-depth 16" "-density 300 -units PixelsPerInch"
        "-colorspace Gray"
    )
    for ((n = 0; n < ${#psd[@]}; n++)); do
        # shellcheck disable=SC2086
        "$CONVERT" -size "$((800 + n * 311))x$((600 + n * 197))" -seed "$n" plasma:fractal \
            ${psd[$n]} "$distinct/made$n.psd"
    done
    local folder f
    for folder in raw heif psd other; do
        for f in "$fixtures/images/$folder"/*; do
            cp "$f" "$distinct/$folder-$(basename "$f")"
        done
    done
}

# Copies the files of folder $1 into $2 until $3 files are there, in nested folders.
fill_from() {
    local distinct=$1 dir=$2 count=$3
    mapfile -t sources < <(find "$distinct" -type f | sort)
    local total=${#sources[@]} made=0 leaf=0
    while ((made < count)); do
        # One copy of a distinct file per folder at most, so the names never collide.
        local take=$((PER_FOLDER < total ? PER_FOLDER : total))
        take=$((count - made < take ? count - made : take))
        local folder
        printf -v folder '%s/g%02d/s%03d' "$dir" $((leaf % 20)) "$leaf"
        mkdir -p "$folder"
        local pick=() k
        for ((k = 0; k < take; k++)); do
            pick+=("${sources[$(((leaf * 37 + k) % total))]}")
        done
        cp "${pick[@]}" "$folder/"
        made=$((made + take))
        leaf=$((leaf + 1))
    done
    rm -rf "$distinct"
}

make_images() {
    mkdir -p "$1/.distinct"
    make_distinct_images "$1/.distinct"
    fill_from "$1/.distinct" "$1" "$2"
}

make_camera() {
    mkdir -p "$1/.distinct"
    make_distinct_camera "$1/.distinct"
    fill_from "$1/.distinct" "$1" "$2"
}

make_small() {
    local fixtures=${QUARROW_FIXTURES:-$here/../../shared/fixtures}
    [[ -d $fixtures/images ]] || { echo "no fixtures at $fixtures" >&2; exit 1; }
    mkdir -p "$1/.distinct"
    local f n=0
    while IFS= read -r f; do
        cp "$f" "$1/.distinct/f$((n++))-$(basename "$f")"
    done < <(find "$fixtures/images" -path "$fixtures/images/bad" -prune -o -type f \
        ! -name '*.tsv' ! -name '*.md' -print | sort)
    fill_from "$1/.distinct" "$1" "$2"
}

make_tree() {
    local dir=$1 count=$2 made=0 leaf=0
    while ((made < count)); do
        local take=$((count - made < 100 ? count - made : 100))
        local folder
        printf -v folder '%s/t%02d/u%02d/v%04d' "$dir" $((leaf % 10)) $((leaf % 100)) "$leaf"
        mkdir -p "$folder"
        local jpg=$((take * 9 / 10)) k names=()
        for ((k = 0; k < take; k++)); do
            if ((k < jpg)); then names+=("$folder/f$k.jpg"); else names+=("$folder/n$k.txt"); fi
        done
        touch "${names[@]}"
        made=$((made + take))
        leaf=$((leaf + 1))
    done
}

make_photos() {
    local dir=$1 count=$2 n
    for ((n = 0; n < 8 && n < count; n++)); do
        # Sensor-like noise: entropy decoding, not the inverse DCT, sets a decoder's pace.
        "$CONVERT" -size 4000x3000 -seed "$n" plasma:fractal -blur 0x3 -attenuate 0.6 \
            +noise Gaussian -quality 90 "$dir/photo$n.jpg" &
        if (((n + 1) % $(nproc) == 0)); then wait; fi
    done
    wait
    for ((n = 8; n < count; n++)); do
        cp "$dir/photo$((n % 8)).jpg" "$dir/photo$n.jpg"
    done
}

[[ $# -ge 2 ]] || usage
mode=$1 dir=$2
case $mode in
images) count=${3:-10000} ;;
camera) count=${3:-2000} ;;
small) count=${3:-100000} ;;
tree) count=${3:-100000} ;;
photos) count=${3:-200} ;;
*) usage ;;
esac
rm -rf "$dir"
mkdir -p "$dir"
"make_$mode" "$dir" "$count"
echo "$(find "$dir" -type f | wc -l) files in $dir"
