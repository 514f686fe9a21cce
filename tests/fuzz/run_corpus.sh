#!/usr/bin/env bash
# Runs the fuzz targets of a -DRS_FUZZ=ON build. Without a time: every target once over each file
# of its corpus (the regression run of CI, seconds in all). With a time in seconds: fuzzes every
# target that long, starting from its corpus; new inputs go to <build>/fuzz-found/<target>.
set -euo pipefail
build=${1:?usage: run_corpus.sh <fuzz build folder> [seconds per target]}
seconds=${2:-0}
here=$(cd "$(dirname "$0")" && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A reader that takes seconds on one input, or gigabytes, fails like a crash.
limits=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024)
failed=()
for exe in "$build"/fuzz/fuzz_*; do
  name=$(basename "$exe")
  name=${name#fuzz_}
  corpus="$here/corpus/$name"
  [ -d "$corpus" ] || { echo "no corpus for $name"; failed+=("$name"); continue; }
  if [ "$seconds" -gt 0 ]; then
    mkdir -p "$build/fuzz-found/$name"
    "$exe" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/fuzz-found/$name/" "$build/fuzz-found/$name" "$corpus" || failed+=("$name")
  else
    if "$exe" "${limits[@]}" "$corpus"/* >"$build/fuzz-$name.log" 2>&1; then
      echo "ok   $name ($(ls "$corpus" | wc -l) inputs)"
    else
      tail -40 "$build/fuzz-$name.log"
      failed+=("$name")
    fi
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
