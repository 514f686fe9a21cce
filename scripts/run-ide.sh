#!/usr/bin/env bash
# Sets up, builds and starts the programming environment. The build folder is configured once;
# later runs build only the programs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRS_BUILD_BENCH=OFF >/dev/null
fi
# Both programs, always: Rungsmith starts the configuration tool from its Controller menu.
cmake --build "$BUILD_DIR" -j "$(nproc)" --target Rungsmith Tavik52Config
exec "$BUILD_DIR/bin/Rungsmith" "$@"
