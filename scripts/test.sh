#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite:
#  1. every test (GUI tests on the offscreen platform);
#  2. the image reader's tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#  3. the reader's fuzzer for a short, bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
fixtures=${QUARROW_FIXTURES:-$root/../shared/fixtures}

echo "== build and test"
"$root/scripts/build.sh" -DQUARROW_FIXTURES_DIR="$fixtures"
ctest --test-dir "$root/build" --output-on-failure -j2 --timeout 900

echo "== sanitizers"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUARROW_SANITIZE=ON -DQUARROW_FIXTURES_DIR="$fixtures" >/dev/null
cmake --build "$root/build-asan" -j"$(nproc)" --target sanitize_tests
ctest --test-dir "$root/build-asan" --output-on-failure -L sanitize -j2

if [ -x "$root/scripts/fuzz.sh" ]; then
  echo "== fuzz"
  "$root/scripts/fuzz.sh" 60
fi
