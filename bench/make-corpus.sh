#!/usr/bin/env bash
# Makes the benchmark corpora.
#
#   bench/make-corpus.sh images DIR [COUNT]   COUNT image files (default 10000) in nested
#                                             folders: a few hundred distinct images in
#                                             JPEG, PNG, GIF, BMP, TIFF and WebP at several
#                                             depths, copied until COUNT is reached
#   bench/make-corpus.sh tree   DIR [COUNT]   COUNT empty files (default 100000) in nested
#                                             folders, nine in ten named *.jpg
#
# Needs ImageMagick's convert (Debian package imagemagick). DIR is emptied first.
set -euo pipefail

CONVERT=${CONVERT:-$(command -v convert-im6.q16 || command -v convert)}
DISTINCT=${DISTINCT:-240}
PER_FOLDER=${PER_FOLDER:-50}

usage() {
    sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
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

make_images() {
    local dir=$1 count=$2
    local distinct=$dir/.distinct
    mkdir -p "$distinct"
    local n jobs=0
    for ((n = 0; n < DISTINCT; n++)); do
        make_image "$n" "$distinct" &
        if ((++jobs % $(nproc) == 0)); then wait; fi
    done
    wait
    mapfile -t sources < <(find "$distinct" -type f | sort)
    local total=${#sources[@]} made=0 leaf=0
    while ((made < count)); do
        # One copy of a distinct image per folder at most, so the names never collide.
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

[[ $# -ge 2 ]] || usage
mode=$1 dir=$2
case $mode in
images) count=${3:-10000} ;;
tree) count=${3:-100000} ;;
*) usage ;;
esac
rm -rf "$dir"
mkdir -p "$dir"
"make_$([[ $mode == images ]] && echo images || echo tree)" "$dir" "$count"
echo "$(find "$dir" -type f | wc -l) files in $dir"
