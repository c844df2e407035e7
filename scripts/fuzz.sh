#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) into build-fuzz/
# and runs each for a short time (FUZZ_SECONDS, 30 by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTRUM_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-30}
if ! ls "$root"/tests/fuzz/*/CMakeLists.txt >/dev/null 2>&1; then
  echo "no fuzz targets"
  exit 0
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRUM_FUZZ=ON -DKESTRUM_TESTS=OFF -DKESTRUM_BENCH=OFF -DKESTRUM_WERROR=OFF >/dev/null
cmake --build "$build" --target fuzz_all --parallel "$(nproc)"
# A sanitizer report fails the run even where the fuzzer went on after it;
# the report is shown whole, the rest of the log only at its end.
report='runtime error:|ERROR: [A-Za-z]*Sanitizer|WARNING: [A-Za-z]*Sanitizer|^SUMMARY: [A-Za-z]*Sanitizer|ERROR: libFuzzer'
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/logs" "$build/crashes"
for target in "$build"/fuzz/*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds="$root/tests/fuzz/$name/seeds"
  [ -d "$seeds" ] || seeds=
  log="$build/logs/$name.log"
  # A target's own libFuzzer options, one a line (# begins a comment), in
  # tests/fuzz/NAME/options: a larger -max_len with a -timeout, say, so that
  # an input that takes far longer than its size warrants fails the run.
  options=()
  if [ -f "$root/tests/fuzz/$name/options" ]; then
    while read -r option; do
      case $option in
        '' | '#'*) ;;
        *) options+=("$option") ;;
      esac
    done <"$root/tests/fuzz/$name/options"
  fi
  echo "fuzzing $name for ${seconds}s ${options[*]}"
  status=0
  "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 "${options[@]}" \
    -artifact_prefix="$build/crashes/$name-" "$corpus" ${seeds:+"$seeds"} >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || grep -qE "$report" "$log"; then
    first=$(grep -nE "$report" "$log" | head -n1 | cut -d: -f1)
    if [ -n "$first" ]; then
      tail -n +"$first" "$log" >&2
    else
      tail -n 40 "$log" >&2
    fi
    echo "fuzz.sh: $name failed (exit $status); the whole log: $log, the input: $build/crashes/" >&2
    exit 1
  fi
  tail -n 12 "$log"
done
