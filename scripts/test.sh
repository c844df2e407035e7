#!/usr/bin/env bash
# Installs what is missing, checks that every command the tree runs comes
# with it, builds Kestrum, runs the fuzz targets and the benchmarks for a
# short while each, then every test.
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
