#!/usr/bin/env bash
# Sets up, builds and starts the programming environment.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ -x "$BUILD_DIR/bin/Rungsmith" ]; then
  exec "$BUILD_DIR/bin/Rungsmith" "$@"
fi
echo "Build finished, but $BUILD_DIR/bin/Rungsmith is missing." >&2
exit 1
