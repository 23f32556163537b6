#!/usr/bin/env bash
# Builds the image reader's fuzzer with clang into build-fuzz/ and runs it for SECONDS
# (default 60), seeded with the fixture images (in CI, CI=true, missing fixtures fail the run)
# and the seeds in imageinfo/fuzz/seeds. Exits non-zero when libFuzzer finds a crash,
# a sanitizer report, a hang (5 s per input) or a memory blow-up; the input that did it is
# kept in build-fuzz/artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
fixtures=${QUARROW_FIXTURES:-$root/../shared/fixtures}
build=${QUARROW_FUZZ_BUILD_DIR:-$root/build-fuzz}

cmake -S "$root/imageinfo/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$build/artifacts"
if [ -d "$fixtures/images" ]; then
  i=0
  while IFS= read -r -d '' f; do
    cp "$f" "$work/corpus/seed-$i"
    i=$((i + 1))
  done < <(find "$fixtures/images" -type f ! -name manifest.tsv -print0)
elif [ "${CI:-}" = true ]; then
  echo "fuzz.sh: no fixtures at $fixtures; in CI the seed corpus must be there" >&2
  exit 1
else
  echo "fuzz.sh: no fixtures at $fixtures; starting from our own seeds alone" >&2
fi
# Our own seeds for formats the fixtures lack, each also gzip-compressed (.svgz).
for f in "$root"/imageinfo/fuzz/seeds/*; do
  cp "$f" "$work/corpus/own-$(basename "$f")"
  gzip -9n <"$f" >"$work/corpus/own-$(basename "$f").gz"
done

"$build/fuzz_imageinfo" -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=5 \
  -artifact_prefix="$build/artifacts/" -print_final_stats=1 \
  -dict="$root/imageinfo/fuzz/markup.dict" "$work/corpus"
