#!/usr/bin/env bash
# Builds every target with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan
# (SANITIZE_BUILD_DIR overrides) and runs every test, headless and window. Any undefined behaviour
# stops the test that meets it; memory errors and leaks in our code fail it. Leaks that only the
# third-party libraries make are suppressed in scripts/sanitize/lsan.supp, each line saying why.
# Extra arguments go to ctest (for example -L gui, or -R HtmlHelp: CTest names each test case, not
# its program). SANITIZE_JOBS sets the parallel build and test jobs (default: the number of
# processors), e.g. SANITIZE_JOBS=4 on a shared machine. SANITIZE_TARGETS names the test programs to
# build (all without it); ctest then lists only the tests of programs that were built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${SANITIZE_BUILD_DIR:-build-asan}
JOBS=${SANITIZE_JOBS:-$(nproc)}
here=$(pwd)
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=None -DRS_ASAN=ON -DRS_BUILD_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$BUILD_DIR" -j "$JOBS" ${SANITIZE_TARGETS:+--target $SANITIZE_TARGETS}
# Full stacks at each allocation: the system libraries have no frame pointers, and a suppression
# must see the third-party function a leak comes from.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0:strict_string_checks=0:fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$here/scripts/sanitize/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# GLib's slice allocator hides frees from the leak checker; plain malloc lets it see them.
export G_SLICE=always-malloc
# No accessibility bus on a virtual display: its bridge leaks D-Bus buffers the checker cannot trace.
export NO_AT_BRIDGE=1
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" "$@"
