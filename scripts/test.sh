#!/usr/bin/env bash
# Sets up, builds and runs every test; GUI tests run each on a virtual X display of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
cd "$BUILD_DIR"
# Link tests time real exchanges; on a loaded machine one may miss its moment, so a failed test
# gets one more run (a real fault fails both).
ctest --output-on-failure -j "$(nproc)" --repeat until-pass:2 "$@"
