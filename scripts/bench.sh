#!/usr/bin/env bash
# Runs every benchmark once, briefly, and keeps each report in
# build/artifacts/bench/ (BENCH_FULL=1 runs them at their own lengths). Each
# report begins with the machine's core count and load as the benchmark
# started, so that figures of different runs can be told apart.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTRUM_BUILD_DIR:-$root/build}
out=$build/artifacts/bench
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
export KESTRUM_BIN_DIR=$build/bin
# run NAME COMMAND...: one benchmark, its report in $out/NAME.txt. The
# benchmark library exits with 0 even when a benchmark reported an error
# (and so gave no figure): such a report, "ERROR OCCURRED" in the text or
# "error_occurred" in the JSON report $out/NAME.json, fails the run too.
run() {
  local name=$1
  shift
  echo "benchmark $name"
  rm -f "$out/$name.json"
  {
    echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min), $(date -u +%Y-%m-%dT%H:%M:%SZ)"
    "$@"
  } >"$out/$name.txt" 2>&1 || { cat "$out/$name.txt"; exit 1; }
  if grep -q 'ERROR OCCURRED' "$out/$name.txt" ||
    { [ -f "$out/$name.json" ] && ! python3 -c '
import json, sys
failed = [b for b in json.load(open(sys.argv[1])).get("benchmarks", []) if b.get("error_occurred")]
for b in failed:
    print(b.get("name"), "error:", b.get("error_message", ""), file=sys.stderr)
sys.exit(1 if failed else 0)' "$out/$name.json"; }; then
    cat "$out/$name.txt"
    echo "bench.sh: $name reported an error" >&2
    exit 1
  fi
}
brief=()
[ "${BENCH_FULL:-0}" = 1 ] || brief=(--benchmark_min_time=0.01)
for bench in IniStoreBench RegExBench CameraDecodeBench RecordingBench RecordingTimerBench CameraViewBench CameraSettingsBench FirmwareUploadBench; do
  [ -x "$build/bench/$bench" ] || continue
  run "$bench" "$build/bench/$bench" "${brief[@]}" \
    --benchmark_out="$out/$bench.json" --benchmark_out_format=json
done
# The live view once more on an X server of a 1280x800 screen, where present.
if [ -x "$build/bench/CameraViewBench" ] && command -v xvfb-run >/dev/null; then
  run CameraViewBench-xvfb xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb \
    "$build/bench/CameraViewBench" --benchmark_filter=SixteenUpView \
    --benchmark_out="$out/CameraViewBench-xvfb.json" --benchmark_out_format=json
fi
# About 17 s: the camera refresh pauses a second for each camera.
if [ -x "$build/bench/StartupBench" ]; then
  run StartupBench "$build/bench/StartupBench"
fi
echo "benchmark reports in $out"
