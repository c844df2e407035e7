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
for bench in IniStoreBench RegExBench CameraDecodeBench RecordingBench RecordingTimerBench CameraViewBench CameraSettingsBench FirmwareUploadBench; do
  [ -x "$build/bench/$bench" ] || continue
  echo "benchmark $bench"
  "$build/bench/$bench" "${brief[@]}" >"$out/$bench.txt" 2>&1 || { cat "$out/$bench.txt"; exit 1; }
done
if [ -x "$build/bench/SixteenViewCpu" ]; then
  echo "benchmark SixteenViewCpu"
  "$build/bench/SixteenViewCpu" 3 >"$out/SixteenViewCpu.txt" 2>&1 || { cat "$out/SixteenViewCpu.txt"; exit 1; }
fi
echo "benchmark reports in $out"
