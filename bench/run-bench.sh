#!/usr/bin/env bash
# Property reading and folder walk benchmarks of quarrow-find, warm cache.
#
#   bench/run-bench.sh [BUILD_DIR] [IMAGES_DIR] [TREE_DIR]
#
# BUILD_DIR holds the built quarrow-find and quarrow_readloop (default: build). Missing
# corpora are made with bench/make-corpus.sh (IMAGES_DIR: 10,000 images, default
# /tmp/quarrow-bench/images; TREE_DIR: 100,000 empty files, default /tmp/quarrow-bench/tree).
# Every command runs once to warm the cache, then RUNS times (default 3); the best time counts.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
images=${2:-/tmp/quarrow-bench/images}
tree=${3:-/tmp/quarrow-bench/tree}
runs=${RUNS:-3}
find_bin=$build/cli/quarrow-find
readloop=$build/bench/quarrow_readloop
for bin in "$find_bin" "$readloop"; do
    [[ -x $bin ]] || { echo "missing $bin: build the targets quarrow-find and quarrow_readloop" >&2; exit 2; }
done
[[ -d $images ]] || "$here/make-corpus.sh" images "$images"
[[ -d $tree ]] || "$here/make-corpus.sh" tree "$tree"

# "WALL CPU": the best wall time in seconds of "$@" over $runs runs, after one warm-up run,
# and the processor time (user + system) of that run.
best_time() {
    "$@" >/dev/null 2>&1 || true
    local best="" cpu="" i wall user sys
    local TIMEFORMAT='%R %U %S'
    for ((i = 0; i < runs; i++)); do
        read -r wall user sys < <({ time "$@" >/dev/null 2>&1; } 2>&1)
        if [[ -z $best ]] || awk -v t="$wall" -v b="$best" 'BEGIN { exit !(t < b) }'; then
            best=$wall
            cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')
        fi
    done
    echo "$best $cpu"
}

files=$(find "$images" -type f | wc -l)
jobs=$(( $(nproc) > 4 ? $(nproc) : 4 ))
declare -a names times
measure() {
    local name=$1
    shift
    names+=("$name")
    local wall cpu
    read -r wall cpu < <(best_time "$@")
    times+=("$wall")
}

measure "read first 64 KiB, 1 thread" "$readloop" "$images"
measure "read first 64 KiB, $jobs threads" "$readloop" -j "$jobs" "$images"
measure "quarrow-find --props" "$find_bin" --props "$images"
measure "quarrow-find --props --jobs 1" "$find_bin" --props --jobs 1 "$images"
measure "quarrow-find, three filters" "$find_bin" --filter Width 'Width1Cond=0;WidthCond=200;' \
    --filter ColorFormat 'Color=1;' --filter FileSize 'FileSizeCond=0;FileSizeVal=10;' "$images"
if command -v exiftool >/dev/null; then
    measure "exiftool -fast2" exiftool -fast2 -q -r -ImageWidth -ImageHeight -BitsPerSample \
        -XResolution "$images"
fi
if command -v identify >/dev/null; then
    ping_all() { find "$1" -type f -print0 | xargs -0 identify -ping -format '%i %w %h %z %x\n'; }
    measure "identify -ping" ping_all "$images"
fi
if /usr/bin/python3 -c 'import PIL' 2>/dev/null; then
    measure "PIL lazy open" /usr/bin/python3 "$here/pil_props.py" "$images"
fi

echo "Property reading, $files files in $images, warm cache, best of $runs, $(nproc) cores"
printf '| %-32s | %8s | %8s | %13s | %13s |\n' "command" "seconds" "files/s" "vs 64 KiB x1" "vs 64 KiB x$jobs"
printf '|%s|%s|%s|%s|%s|\n' "----------------------------------" "----------" "----------" "---------------" "---------------"
for i in "${!names[@]}"; do
    awk -v n="${names[$i]}" -v t="${times[$i]}" -v f="$files" -v r1="${times[0]}" -v rj="${times[1]}" \
        'BEGIN { printf "| %-32s | %8.3f | %8.0f | %12.0f%% | %12.0f%% |\n", n, t, f / t, 100 * r1 / t, 100 * rj / t }'
done
echo "(\"vs 64 KiB\": throughput as a share of the read loop's; above 100% is faster)"
echo

tree_files=$(find "$tree" -type f | wc -l)
read -r find_wall find_cpu < <(best_time find "$tree" -type f)
read -r walk_wall walk_cpu < <(best_time "$find_bin" --mask '*.jpg' "$tree")
echo "Folder walk, $tree_files files in $tree, warm cache, best of $runs"
printf '| %-32s | %8s | %8s | %11s | %8s |\n' "command" "seconds" "vs find" "CPU seconds" "vs find"
printf '|%s|%s|%s|%s|%s|\n' "----------------------------------" "----------" "----------" "-------------" "----------"
walk_row() {
    awk -v n="$1" -v w="$2" -v c="$3" -v fw="$find_wall" -v fc="$find_cpu" \
        'BEGIN { printf "| %-32s | %8.3f | %7.2fx | %11.3f | %7.2fx |\n", n, w, w / fw, c, c / fc }'
}
walk_row "find -type f" "$find_wall" "$find_cpu"
walk_row "quarrow-find --mask *.jpg" "$walk_wall" "$walk_cpu"
