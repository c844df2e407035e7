#!/usr/bin/env bash
# Installs what is missing, checks that every command the tree runs comes
# with it, builds Kestrum, runs the fuzz targets and the benchmarks for a
# short while each, then every test; last, the store's and the program's
# logic tests once more under ASan and UBSan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
# Every command the tree runs comes from a package installed above.
python3 "$root/scripts/check-commands.py"
bash "$root/scripts/build.sh"
bash "$root/scripts/fuzz.sh"
bash "$root/scripts/bench.sh"
build=${KESTRUM_BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300

# The tests of the store and of the program's logic (tests/CMakeLists.txt)
# need no window: built with ASan and UBSan into build-asan/, they run there
# too, and any sanitizer report fails. The whole suite under the sanitizers
# is scripts/sanitize.sh.
ASAN_BUILD_TARGET=logic_tests ASAN_BUILD_JOBS=$(nproc) ASAN_TEST_PARALLEL=$(nproc) \
  bash "$root/scripts/sanitize.sh" -L logic
