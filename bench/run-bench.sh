#!/usr/bin/env bash
# Every benchmark figure the design sets a bar for, warm cache:
#  1. property reading over a fast-path corpus (common formats read by our own probes) and a
#     slow-path corpus (camera JPEGs with large EXIF blocks and previews, camera RAW through
#     LibRaw, PSD, HEIF, formats left to Magick++), against reading the first 64 KiB of each
#     file on one thread and on two, and against general tools;
#  2. a search with three filters;
#  3. a folder walk of 100,000 files against find(1), both as processes and in-process;
#  4. the start-up of quarrow-find (--version);
#  5. the window during "Add Folder" of those 100,000 files: the time until the list is on
#     screen and the longest GUI-thread stall (bar: 100 ms);
#  6. thumbnails of large noisy JPEGs against vipsthumbnail (as one command, and as many
#     commands in parallel as there are cores), from embedded previews and from the warm
#     shared cache, and the result page after a search of the fast-path corpus (first
#     screen, longest stall, memory), when bench_thumbnails and bench_resultgrid are built;
#  7. cold cache, where the page cache can be dropped (root): property reading of the
#     fast-path corpus against reading the first 4 KiB of each file on 2 and on 32 threads,
#     and thumbnails of a part of it made directly and through the grid's loader;
#  8. the property index on two pinned cores: first and repeat searches against searches
#     without it, find(1) and the 4 KiB read loop, warm (100,000 small files and the slow-path
#     corpus) and cold, and the differential test run for 200 rounds.
#
#   bench/run-bench.sh [BUILD_DIR] [IMAGES_DIR] [CAMERA_DIR] [TREE_DIR] [PHOTOS_DIR]
#
# BUILD_DIR holds the built quarrow-find, quarrow_readloop, bench_folderwalk and
# bench_folderadd (default: build). Missing corpora are made with bench/make-corpus.sh
# (defaults under /tmp/quarrow-bench). The commands of one table run once each to warm the
# cache, then in turn for RUNS rounds (default 5), so a disturbance of the machine falls on
# all of them alike; best and median are printed, and ratios are taken between medians. A
# command of ours that fails, or prints another number of lines than it must, stops the
# benchmark; for other tools the lines they printed are shown beside their times.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
images=${2:-/tmp/quarrow-bench/images}
camera=${3:-/tmp/quarrow-bench/camera}
tree=${4:-/tmp/quarrow-bench/tree}
photos=${5:-/tmp/quarrow-bench/photos}
runs=${RUNS:-5}
find_bin=$build/cli/quarrow-find
readloop=$build/bench/quarrow_readloop
walk_bench=$build/bench/filelist/bench_folderwalk
add_bench=$build/bench/filelist/bench_folderadd
for bin in "$find_bin" "$readloop" "$walk_bench" "$add_bench"; do
    [[ -x $bin ]] || {
        echo "missing $bin: build quarrow-find quarrow_readloop bench_folderwalk bench_folderadd" >&2
        exit 2
    }
done
[[ -d $images ]] || "$here/make-corpus.sh" images "$images"
[[ -d $camera ]] || "$here/make-corpus.sh" camera "$camera"
[[ -d $tree ]] || "$here/make-corpus.sh" tree "$tree"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(($(nproc) > 4 ? $(nproc) : 4))

fail() {
    echo "run-bench.sh: $*" >&2
    exit 1
}

# run_once OUT CMD...: runs CMD with standard output to OUT; sets $status and $lines.
run_once() {
    local out=$1
    shift
    status=0
    "$@" >"$out" 2>/dev/null || status=$?
    lines=$(wc -l <"$out")
}

# check RULE WHAT: whether $status and $lines keep RULE. Rules: "lines=N" (status 0 and N
# lines), "readloop=N" (status 0 and a report of N files), "same=N" (status 0 with N > 0
# lines, or status 1 with none, as quarrow-find answers when no file passes), "any".
check() {
    local rule=$1 what=$2 want=${1#*=}
    case $rule in
    lines=*) ((status == 0 && lines == want)) ||
        fail "$what: exit status $status, $lines lines, expected status 0 and $want lines" ;;
    readloop=*) ((status == 0)) && grep -q "^$want files," "$out" ||
        fail "$what: exit status $status, expected a report of $want files" ;;
    same=*) ((lines == want && ((status == 0 && lines > 0) || (status == 1 && lines == 0)))) ||
        fail "$what: exit status $status with $lines lines, expected $want lines" ;;
    any) ;;
    esac
}

# The commands of one table: add_command RULE CMD... registers one, run_commands runs them
# all and sets results[i] to "BEST MEDIAN LINES" (seconds) for the i-th.
commands=()
rules=()
results=()
add_command() {
    rules+=("$1")
    shift
    commands+=("$(printf '%q ' "$@")")
}

run_commands() {
    local out=$work/out TIMEFORMAT=%R wall i r
    local -a walls counts
    for i in "${!commands[@]}"; do
        eval "run_once \"\$out\" ${commands[$i]}"
        [[ ${rules[$i]} == same=first ]] && rules[i]=same=$lines
        check "${rules[$i]}" "${commands[$i]}"
        walls[i]=""
    done
    for ((r = 0; r < runs; r++)); do
        for i in "${!commands[@]}"; do
            [[ -z ${before_run:-} ]] || $before_run
            # `time` runs in a command substitution: the status comes back through a file.
            wall=$({ time { eval "run_once \"\$out\" ${commands[$i]}"; echo "$status" >"$work/status"; }; } 2>&1)
            status=$(<"$work/status")
            lines=$(wc -l <"$out")
            check "${rules[$i]}" "${commands[$i]}"
            walls[i]+="$wall "
            counts[i]=$lines
        done
    done
    results=()
    for i in "${!commands[@]}"; do
        results[i]=$(tr ' ' '\n' <<<"${walls[$i]}" | grep . | sort -g | awk -v l="${counts[$i]}" \
            '{ t[NR] = $1 } END { printf "%s %s %d\n", t[1], t[int((NR + 1) / 2)], l }')
    done
    commands=()
    rules=()
}

ping_all() { find "$1" -type f -print0 | xargs -0 identify -ping -format '%i %w %h %z %x\n'; }

# row NAME THREADS LABEL COMMAND...: one row of the table being built, into the caller's
# local arrays names and threads.
row() {
    names+=("$1")
    threads+=("$2")
    shift 2
    add_command "$@"
}

# property_table DIR TITLE [bar]: the property reading rows for the corpus in DIR; with "bar",
# whether quarrow-find --props keeps pace with the two-thread read loop.
property_table() {
    local dir=$1 title=$2 bar=${3:-}
    local files
    files=$(find "$dir" -type f | wc -l)
    local -a names threads
    row "read first 64 KiB of each file" 1 "readloop=$files" "$readloop" "$dir"
    row "read first 64 KiB of each file" 2 "readloop=$files" "$readloop" -j 2 "$dir"
    row "quarrow-find --props" "$jobs" "lines=$files" "$find_bin" --mask '*' --props "$dir"
    row "quarrow-find --props --jobs 1" 1 "lines=$files" "$find_bin" --mask '*' --props --jobs 1 "$dir"
    row "quarrow-find, three filters *" "$jobs" same=first "$find_bin" --mask '*' \
        --filter Width 'Width1Cond=0;WidthCond=200;' --filter ColorFormat 'Color=1;' \
        --filter FileSize 'FileSizeCond=0;FileSizeVal=10;' "$dir"
    if command -v exiftool >/dev/null; then
        row "exiftool -fast2" 1 any exiftool -fast2 -q -q -r -T -ImageWidth -ImageHeight \
            -BitsPerSample -XResolution "$dir"
    fi
    if command -v identify >/dev/null; then
        row "identify -ping" 1 any ping_all "$dir"
    fi
    if /usr/bin/python3 -c 'import PIL' 2>/dev/null; then
        row "PIL lazy open" 1 any /usr/bin/python3 "$here/pil_props.py" "$dir"
    fi
    run_commands

    echo "$title: $files files in $dir, warm cache, $runs interleaved rounds, $(nproc) cores"
    printf '| %-32s | %7s | %8s | %8s | %8s | %10s | %10s | %6s |\n' "command" "threads" \
        "best s" "median s" "files/s" "vs 64K x1" "vs 64K x2" "lines"
    echo "|----------------------------------|---------|----------|----------|----------|------------|------------|--------|"
    local m1 m2 i best median count
    read -r _ m1 _ <<<"${results[0]}"
    read -r _ m2 _ <<<"${results[1]}"
    for i in "${!names[@]}"; do
        read -r best median count <<<"${results[$i]}"
        awk -v n="${names[$i]}" -v th="${threads[$i]}" -v t="$best" -v m="$median" \
            -v f="$files" -v m1="$m1" -v m2="$m2" -v c="$count" \
            'BEGIN { printf "| %-32s | %7s | %8.3f | %8.3f | %8.0f | %9.0f%% | %9.0f%% | %6d |\n",
                     n, th, t, m, f / m, 100 * m1 / m, 100 * m2 / m, c }'
    done
    if [[ $bar == bar ]]; then
        read -r _ median _ <<<"${results[2]}"
        awk -v m="$median" -v m2="$m2" 'BEGIN { printf "bar: quarrow-find --props at least the two-thread read loop: %.0f%% (%s)\n",
            100 * m2 / m, m <= m2 ? "met" : "not met" }'
    fi
    echo "files/s and \"vs 64K\" (throughput as a share of the read loop's, above 100% is"
    echo "faster) are from the medians; the read loop prints one summary line."
    echo "* each file's properties are read once per run and reused by the later passes"
    echo "  while its size and time are unchanged, as in the window's search."
    echo
}

property_table "$images" "Property reading, fast path" bar
property_table "$camera" "Property reading, slow path"

drop_caches() {
    sync
    echo 3 >/proc/sys/vm/drop_caches
}

# cold_table: the same corpus with the page cache dropped before every run of every command.
cold_table() {
    local files thumbs_bin=$build/bench/results/bench_thumbnails
    files=$(find "$images" -type f | wc -l)
    local -a names threads thumb_files=()
    row "read first 4 KiB of each file" 2 "readloop=$files" "$readloop" -s 4096 -j 2 "$images"
    row "read first 4 KiB of each file" 32 "readloop=$files" "$readloop" -s 4096 -j 32 "$images"
    row "read first 64 KiB of each file" 2 "readloop=$files" "$readloop" -j 2 "$images"
    row "quarrow-find --props" "$jobs" "lines=$files" "$find_bin" --mask '*' --props "$images"
    if [[ -x $thumbs_bin ]]; then
        mapfile -t thumb_files < <(find "$images" -type f | sort | head -200)
        row "thumbnails, MakeThumbnail x$(nproc)" "$(nproc)" any "$thumbs_bin" \
            --threads "$(nproc)" "${thumb_files[@]}"
        row "thumbnails, ThumbnailLoader" "$(nproc)+16" any "$thumbs_bin" --loader \
            "${thumb_files[@]}"
    fi
    before_run=drop_caches run_commands

    echo "Cold cache: $files files in $images, page cache dropped before every run, $runs"
    echo "interleaved rounds, $(nproc) cores; thumbnails of the first ${#thumb_files[@]} files, without"
    echo "the shared cache, whole process timed"
    printf '| %-32s | %7s | %8s | %8s | %8s | %11s |\n' "command" "threads" "best s" \
        "median s" "files/s" "vs 4K x32"
    echo "|----------------------------------|---------|----------|----------|----------|-------------|"
    local m32 i best median count n
    read -r _ m32 _ <<<"${results[1]}"
    for i in "${!names[@]}"; do
        read -r best median count <<<"${results[$i]}"
        n=$files
        [[ ${names[$i]} == thumbnails* ]] && n=${#thumb_files[@]}
        awk -v n="${names[$i]}" -v th="${threads[$i]}" -v t="$best" -v m="$median" \
            -v f="$n" -v m32="$m32" -v all="$files" \
            'BEGIN { vs = f == all ? sprintf("%10.0f%%", 100 * m32 / m) : sprintf("%11s", "-")
                     printf "| %-32s | %7s | %8.3f | %8.3f | %8.0f | %s |\n",
                     n, th, t, m, f / m, vs }'
    done
    read -r _ median _ <<<"${results[3]}"
    awk -v m="$median" -v m32="$m32" 'BEGIN { met = m32 / m >= 0.8; printf "bar: cold quarrow-find --props at least 0.8x the files/s of the 32-thread 4 KiB loop: %.2fx (%s)\n",
        m32 / m, met ? "met" : "not met" }'
    echo
}

if (drop_caches) 2>/dev/null; then
    cold_table
else
    echo "Cold cache: the page cache cannot be dropped here (needs root); cold rows skipped"
    echo
fi

# first_search CMD...: CMD with an empty property index, as the first search meets it.
first_search() {
    rm -f "$work/index-first.sqlite"*
    "$@"
}

# index_table DIR TITLE [cold]: searches through the property index against searches without
# it, every command pinned to two cores: the first search (an empty index) and a repeat one,
# against find(1) and the 4 KiB read loop; with "cold" the page cache is dropped before every run.
index_table() {
    local dir=$1 title=$2 cold=${3:-}
    local files pin=(taskset -c 0,1) repeat=$work/index-repeat.sqlite
    files=$(find "$dir" -type f | wc -l)
    rm -f "$repeat"*
    "${pin[@]}" "$find_bin" --mask '*' --props --index "$repeat" "$dir" >/dev/null
    local -a names threads
    row "find -printf (size, time, inode)" 1 "lines=$files" "${pin[@]}" find "$dir" -type f \
        -printf '%s %T@ %i\n'
    row "read first 4 KiB of each file" 32 "readloop=$files" "${pin[@]}" "$readloop" -s 4096 \
        -j 32 "$dir"
    row "quarrow-find --mask '*' (walk only)" 1 "lines=$files" "${pin[@]}" "$find_bin" --mask '*' "$dir"
    row "--props --no-index --jobs 4 (before)" 4 "lines=$files" "${pin[@]}" "$find_bin" --mask '*' \
        --props --no-index --jobs 4 "$dir"
    row "--props --no-index" default "lines=$files" "${pin[@]}" "$find_bin" --mask '*' --props \
        --no-index "$dir"
    row "--props, first search (empty index)" default "lines=$files" first_search "${pin[@]}" \
        "$find_bin" --mask '*' --props --index "$work/index-first.sqlite" "$dir"
    row "--props, repeat search (index)" default "lines=$files" "${pin[@]}" "$find_bin" --mask '*' \
        --props --index "$repeat" "$dir"
    if [[ $cold == cold ]]; then before_run=drop_caches run_commands; else run_commands; fi

    echo "$title: $files files in $dir, $([[ $cold == cold ]] && echo "page cache dropped before every run" || echo "warm cache"),"
    echo "$runs interleaved rounds, taskset -c 0,1 on $(nproc) cores"
    printf '| %-40s | %7s | %8s | %8s | %8s | %8s |\n' "command" "threads" "best s" "median s" \
        "vs find" "vs plain"
    echo "|------------------------------------------|---------|----------|----------|----------|----------|"
    local mfind mloop mbefore mplain mfirst mrepeat i best median count
    read -r _ mfind _ <<<"${results[0]}"
    read -r _ mloop _ <<<"${results[1]}"
    read -r _ mbefore _ <<<"${results[3]}"
    read -r _ mplain _ <<<"${results[4]}"
    read -r _ mfirst _ <<<"${results[5]}"
    read -r _ mrepeat _ <<<"${results[6]}"
    for i in "${!names[@]}"; do
        read -r best median count <<<"${results[$i]}"
        awk -v n="${names[$i]}" -v th="${threads[$i]}" -v t="$best" -v m="$median" \
            -v f="$mfind" -v p="$mplain" \
            'BEGIN { printf "| %-40s | %7s | %8.3f | %8.3f | %7.2fx | %7.2fx |\n", n, th, t, m, m / f, m / p }'
    done
    local db_bytes
    db_bytes=$(stat -c %s "$repeat")
    awk -v b="$db_bytes" -v f="$files" 'BEGIN { printf "index: %d bytes, %.0f bytes per file (bar: 200)\n", b, b / f }'
    if [[ $cold == cold ]]; then
        awk -v r="$mrepeat" -v f="$mfind" -v a="$mfirst" -v p="$mplain" -v l="$mloop" 'BEGIN {
            printf "bar: repeat search at most 1.5x find: %.2fx (%s)\n", r / f, (r <= 1.5 * f) ? "met" : "not met"
            printf "bar: first search at most 1.15x --no-index: %.2fx (%s)\n", a / p, (a <= 1.15 * p) ? "met" : "not met"
            printf "bar: --no-index at least 0.8x the 32-thread loop: %.2fx (%s)\n", l / p, (l / p >= 0.8) ? "met" : "not met" }'
    else
        awk -v r="$mrepeat" -v b="$mbefore" -v p="$mplain" 'BEGIN {
            printf "bar: repeat search no slower than --jobs 4 without the index: %.2fx (%s)\n", r / b, (r <= b) ? "met" : "not met"
            printf "bar: 32 reads in flight cost a warm search at most 5%%: %+.1f%% (%s)\n", 100 * (p / b - 1), (p <= 1.05 * b) ? "met" : "not met"
            printf "repeat search against --no-index: %.1fx as fast\n", p / r }'
    fi
    echo
}

index_corpus=${INDEX_CORPUS:-/tmp/quarrow-bench/small}
[[ -d $index_corpus ]] || "$here/make-corpus.sh" small "$index_corpus"
index_table "$index_corpus" "Property index"
index_table "$camera" "Property index, slow path"
if (drop_caches) 2>/dev/null; then
    index_table "$index_corpus" "Property index, cold" cold
fi
differential=$build/tests/cli/tst_findindex
if [[ -x $differential ]]; then
    echo "Differential: random changes between searches, compared with --no-index, 200 rounds"
    QUARROW_DIFFERENTIAL_ROUNDS=200 "$differential" randomChangesNeverChangeTheOutput | tail -n 2 ||
        fail "the differential test failed"
    echo
fi

tree_files=$(find "$tree" -type f | wc -l)
tree_jpg=$(find "$tree" -type f -name '*.jpg' | wc -l)
add_command "lines=$tree_files" find "$tree" -type f
add_command "lines=$tree_files" "$find_bin" --mask '*' "$tree"
add_command "lines=$tree_jpg" "$find_bin" --mask '*.jpg' "$tree"
run_commands
echo "Folder walk: $tree_files files in $tree, warm cache, $runs interleaved rounds; every"
echo "command writes the paths it finds to a file, and the number of lines is checked"
printf '| %-40s | %8s | %8s | %8s | %8s |\n' "command" "best s" "median s" "lines" "vs find"
echo "|------------------------------------------|----------|----------|----------|----------|"
read -r _ find_median _ <<<"${results[0]}"
walk_names=("find PATH -type f" "quarrow-find --mask '*' PATH" "quarrow-find --mask '*.jpg' PATH")
for i in "${!walk_names[@]}"; do
    read -r best median count <<<"${results[$i]}"
    awk -v n="${walk_names[$i]}" -v t="$best" -v m="$median" -v l="$count" -v f="$find_median" \
        'BEGIN { printf "| %-40s | %8.3f | %8.3f | %8d | %7.2fx |\n", n, t, m, l, m / f }'
done
read -r _ median _ <<<"${results[1]}"
awk -v m="$median" -v f="$find_median" 'BEGIN { printf "bar: the walk within 1.5x find: %.2fx (%s)\n",
    m / f, m <= 1.5 * f ? "met" : "not met" }'
echo "In-process, collecting the paths into memory and printing nothing:"
"$walk_bench" "$tree" "$runs" || fail "bench_folderwalk failed"
echo

# One round starts quarrow-find 100 times; the loop's own cost is measured with true(1).
starts() {
    local i
    for ((i = 0; i < 100; i++)); do "$@" >/dev/null; done
}
add_command any starts "$find_bin" --version
add_command any starts /bin/true
run_commands
read -r _ version_median _ <<<"${results[0]}"
read -r _ true_median _ <<<"${results[1]}"
awk -v v="$version_median" -v t="$true_median" -v r="$runs" 'BEGIN {
    ms = 10 * (v - t)
    printf "Start-up: quarrow-find --version, median of %d rounds of 100 starts: %.1f ms each\n", r, ms
    printf "(beyond starting /bin/true); bar: 8 ms (%s)\n\n", ms < 8 ? "met" : "not met" }'

echo "Add Folder of $tree ($tree_files files) in the window (offscreen), $runs runs: from the"
echo "click until the view has painted the list, and the longest GUI-thread stall (bar: 100 ms)"
home=$work/home
mkdir -p "$home"
worst=0
for ((i = 0; i < runs; i++)); do
    line=$(HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
        QT_QPA_PLATFORM=offscreen "$add_bench" "$tree" 2>/dev/null) || fail "bench_folderadd failed"
    echo "  $line"
    [[ $line == "files: $tree_files,"* ]] || fail "bench_folderadd listed another number of files"
    stall=$(sed -n 's/.*longest GUI stall: \([0-9]*\) ms.*/\1/p' <<<"$line")
    ((stall > worst)) && worst=$stall
done
echo "longest stall over $runs runs: $worst ms ($( ((worst <= 100)) && echo "within" || echo "above") the 100 ms bar)"

thumbs_bin=$build/bench/results/bench_thumbnails
grid_bin=$build/bench/results/bench_resultgrid
[[ -x $thumbs_bin && -x $grid_bin ]] || exit 0
[[ -d $photos ]] || "$here/make-corpus.sh" photos "$photos"
threads=$(nproc)
echo
echo "Thumbnails (130-pixel cells, made at 128), $threads threads, best of $runs runs"
printf '| %-52s | %6s | %8s | %8s |\n' "command" "files" "best s" "files/s"
echo "|------------------------------------------------------|--------|----------|----------|"
thumb_row() {
    awk -v n="$1" -v f="$2" -v t="$3" 'BEGIN { printf "| %-52s | %6d | %8.3f | %8.1f |\n", n, f, t, f / t }'
}
# best_pass LINE FILE...: the best time bench_thumbnails reports on its output line LINE
# (1 fresh, 2 filling the shared cache, 3 warm shared cache).
best_pass() {
    local line=$1 best="" i t
    shift
    for ((i = 0; i < runs; i++)); do
        t=$("$thumbs_bin" --threads "$threads" "$@" | sed -n "$((line + 1))p" | awk '{ print $(NF - 12) }')
        [[ -n $t ]] || fail "bench_thumbnails failed"
        if [[ -z $best ]] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
    done
    echo "$best"
}
mapfile -t photo_files < <(find "$photos" -type f -name '*.jpg' | sort)
mapfile -t camera_jpegs < <(find "$camera" -type f -name '*.jpg' | sort | head -500)
ours=$(best_pass 1 "${photo_files[@]}")
thumb_row "bench_thumbnails, large JPEGs, scaled decode" "${#photo_files[@]}" "$ours"
if command -v vipsthumbnail >/dev/null; then
    vips_one() { vipsthumbnail --size 130 -o "$work/%s.jpg" "${photo_files[@]}"; }
    vips_all() {
        printf '%s\0' "${photo_files[@]}" | VIPS_CONCURRENCY=1 xargs -0 -P "$threads" -n 25 \
            vipsthumbnail --size 130 -o "$work/%s.jpg"
    }
    add_command any vips_one
    add_command any vips_all
    run_commands
    read -r vips_best _ _ <<<"${results[0]}"
    thumb_row "vipsthumbnail --size 130, one command" "${#photo_files[@]}" "$vips_best"
    read -r best _ _ <<<"${results[1]}"
    thumb_row "vipsthumbnail --size 130, $threads in parallel" "${#photo_files[@]}" "$best"
    awk -v o="$ours" -v v="$vips_best" -v p="$best" 'BEGIN {
        printf "bar: at least 1.5x vipsthumbnail as one command: %.2fx (%s); %.2fx %s in parallel\n",
            v / o, v / o >= 1.5 ? "met" : "not met", p / o, "against it run" }'
fi
thumb_row "bench_thumbnails, camera JPEGs with EXIF previews" "${#camera_jpegs[@]}" \
    "$(best_pass 1 "${camera_jpegs[@]}")"
thumb_row "bench_thumbnails, camera JPEGs, warm shared cache" "${#camera_jpegs[@]}" \
    "$(best_pass 3 "${camera_jpegs[@]}")"
echo

echo "Result page: a search of $images with three filters in the window (offscreen), then a"
echo "scroll from top to bottom; bars: first screen 300 ms, stall 50 ms, resident 256 MiB"
for ((i = 0; i < runs; i++)); do
    QT_QPA_PLATFORM=offscreen "$grid_bin" "$images" 2>/dev/null | sed 's/^/  /' ||
        fail "bench_resultgrid failed"
done
