#!/usr/bin/env bash
# Runs every benchmark once, briefly, and keeps each report in
# build/artifacts/bench/ (BENCH_FULL=1 runs them at their own lengths).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTRUM_BUILD_DIR:-$root/build}
out=$build/artifacts/bench
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
export KESTRUM_BIN_DIR=$build/bin
brief=()
[ "${BENCH_FULL:-0}" = 1 ] || brief=(--benchmark_min_time=0.01)
for bench in IniStoreBench RegExBench CameraDecodeBench RecordingBench RecordingTimerBench CameraViewBench CameraSettingsBench; do
  [ -x "$build/bench/$bench" ] || continue
  echo "benchmark $bench"
  "$build/bench/$bench" "${brief[@]}" >"$out/$bench.txt" 2>&1 || { cat "$out/$bench.txt"; exit 1; }
done
# The live view once more on an X server of a 1280x800 screen, where present.
if [ -x "$build/bench/CameraViewBench" ] && command -v xvfb-run >/dev/null; then
  echo "benchmark CameraViewBench (Xvfb)"
  xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb \
    "$build/bench/CameraViewBench" --benchmark_filter=SixteenUpView >"$out/CameraViewBench-xvfb.txt" 2>&1 ||
    { cat "$out/CameraViewBench-xvfb.txt"; exit 1; }
fi
echo "benchmark reports in $out"
