#!/usr/bin/env bash
# Sets up, builds and starts the programming environment.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ -x "$BUILD_DIR/bin/Rungsmith" ]; then
  exec "$BUILD_DIR/bin/Rungsmith" "$@"
fi
echo "Built. The Rungsmith main window is not part of the build yet."
