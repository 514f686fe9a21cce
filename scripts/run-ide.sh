#!/usr/bin/env bash
# Sets up, builds and starts the programming environment. The build folder is configured once;
# later runs build only the program (and the configuration tool it starts, when there is one).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRS_BUILD_BENCH=OFF >/dev/null
fi
targets=(Rungsmith)
if cmake --build "$BUILD_DIR" --target help | grep -q '^\.\.\. Tavik52Config$'; then
  targets+=(Tavik52Config)
fi
cmake --build "$BUILD_DIR" -j "$(nproc)" --target "${targets[@]}"
exec "$BUILD_DIR/bin/Rungsmith" "$@"
