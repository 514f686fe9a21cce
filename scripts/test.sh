#!/usr/bin/env bash
# Sets up, builds and runs every test; GUI tests run each on a virtual X display of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
cd "$BUILD_DIR"
# Each test runs once: a test that fails only sometimes is a fault to mend, not to rerun.
ctest --output-on-failure -j "$(nproc)" "$@"
