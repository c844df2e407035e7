#!/usr/bin/env bash
# Builds Kestrum and its tests with AddressSanitizer and UBSan into
# build-asan/ (or $KESTRUM_ASAN_BUILD_DIR) and runs the whole suite there.
# Leaks of system libraries are suppressed (scripts/lsan.supp); any other
# report fails the test that shows it. Arguments go to ctest (-R, -E, -L ...);
# ASAN_BUILD_TARGET builds one target instead of everything (scripts/test.sh
# builds logic_tests and runs -L logic).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTRUM_ASAN_BUILD_DIR:-$root/build-asan}
jobs=${ASAN_BUILD_JOBS:-5}
parallel=${ASAN_TEST_PARALLEL:-3}

# The build runs the test programs too (to list their tests): the same
# options hold there.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_init_order=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRUM_SANITIZE=ON -DKESTRUM_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" ${ASAN_BUILD_TARGET:+--target "$ASAN_BUILD_TARGET"}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$parallel" \
  --timeout 900 "$@"
