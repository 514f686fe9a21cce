#!/usr/bin/env bash
# Sets up, builds and starts the configuration tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ -x "$BUILD_DIR/bin/Tavik52Config" ]; then
  exec "$BUILD_DIR/bin/Tavik52Config" "$@"
fi
echo "Build finished, but $BUILD_DIR/bin/Tavik52Config is missing." >&2
exit 1
