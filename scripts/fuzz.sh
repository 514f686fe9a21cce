#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-fuzz (FUZZ_BUILD_DIR overrides) and runs each over its corpus; a time in seconds as the
# argument fuzzes every target that long instead (tests/fuzz/run_corpus.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=None -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DRS_FUZZ=ON -DRS_BUILD_TESTS=OFF -DRS_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" --target rs_fuzz_targets -j "$(nproc)" >/dev/null
bash tests/fuzz/run_corpus.sh "$BUILD_DIR" "$@"
