#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite:
#  1. every test (GUI tests on the offscreen platform; the reader's and quarrow-find's once more
#     under a Turkish locale), then the GUI tests again, three times over and as many at once
#     as the machine has cores, where timing faults show;
#  2. the image reader's tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#  3. the folder walk's tests under ThreadSanitizer, where the compiler has it (the search
#     run's test is left out: Debian's Qt is not built for the sanitizer, so every hand-off
#     to a thread-pool worker inside Qt is reported as a race);
#  4. the reader's fuzzer for a short, bounded time.
# No stage passes without running tests (--no-tests=error). In CI (CI=true) missing fixtures
# fail the run; elsewhere the tests that need them are reported as skipped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
fixtures=${QUARROW_FIXTURES:-$root/../shared/fixtures}

echo "== build and test"
"$root/scripts/build.sh" -DQUARROW_FIXTURES_DIR="$fixtures"
ctest --test-dir "$root/build" --output-on-failure --no-tests=error -j2 --timeout 900

echo "== GUI tests, repeated, $(nproc) at once"
ctest --test-dir "$root/build" --output-on-failure --no-tests=error -L gui \
  -j"$(nproc)" --repeat until-fail:3 --timeout 900

echo "== sanitizers"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUARROW_SANITIZE=ON -DQUARROW_FIXTURES_DIR="$fixtures" >/dev/null
cmake --build "$root/build-asan" -j"$(nproc)" --target sanitize_tests
ctest --test-dir "$root/build-asan" --output-on-failure --no-tests=error -L sanitize -j2

echo "== thread sanitizer"
if echo 'int main() {}' | c++ -x c++ -fsanitize=thread -o /dev/null - 2>/dev/null; then
  cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQUARROW_SANITIZE_THREAD=ON -DQUARROW_FIXTURES_DIR="$fixtures" >/dev/null
  cmake --build "$root/build-tsan" -j"$(nproc)" --target thread_tests
  # Qt's own libraries are not instrumented: only races in our code and in the Qt templates
  # compiled into it are reported.
  TSAN_OPTIONS="halt_on_error=1 ignore_noninstrumented_modules=1" \
    ctest --test-dir "$root/build-tsan" --output-on-failure --no-tests=error -L threads -j2
else
  echo "the compiler builds no ThreadSanitizer programs here; stage left out"
fi

echo "== fuzz"
bash "$root/scripts/fuzz.sh" 60
