#!/usr/bin/env bash
# What scripts/run-ide.sh builds and starts, run against stand-ins for cmake, dpkg-query and the
# program: both programs are built before Rungsmith starts (Rungsmith starts the configuration
# tool), a build folder is configured only once, and a failed build starts nothing.
# Usage: run_ide_script_test.sh <source folder>
set -u
source_dir=${1:?source folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# Stand-ins: every package counts as installed, cmake records its arguments and fails a build
# when asked to, the program records how it was started.
mkdir -p "$work/fakebin"
cat >"$work/fakebin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
printf 'install ok installed'
EOF
cat >"$work/fakebin/cmake" <<'EOF'
#!/usr/bin/env bash
printf '%s\n' "$*" >>"$FAKE_LOG/cmake.log"
if [ "${1:-}" = "--build" ] && [ -n "${FAKE_BUILD_FAILS:-}" ]; then
  exit 2
fi
exit 0
EOF
chmod +x "$work/fakebin/dpkg-query" "$work/fakebin/cmake"

# run_case <name> <configured: yes|no> <build fails: yes|no> <expected exit: 0|nonzero>
#          <expected configure: yes|no> <expected started: yes|no>
run_case() {
  local name=$1 configured=$2 build_fails=$3 want_exit=$4 want_configure=$5 want_started=$6
  local dir="$work/$name"
  mkdir -p "$dir/build/bin"
  [ "$configured" = yes ] && : >"$dir/build/CMakeCache.txt"
  cat >"$dir/build/bin/Rungsmith" <<EOF
#!/usr/bin/env bash
printf '%s\n' "\$@" >"$dir/started"
EOF
  chmod +x "$dir/build/bin/Rungsmith"
  : >"$dir/cmake.log"

  local fails=""
  [ "$build_fails" = yes ] && fails=1
  PATH="$work/fakebin:$PATH" FAKE_LOG="$dir" FAKE_BUILD_FAILS="$fails" BUILD_DIR="$dir/build" \
    bash "$source_dir/scripts/run-ide.sh" "my projects/line one.rgx" </dev/null >"$dir/out.txt" 2>&1
  local rc=$?

  if [ "$want_exit" = 0 ] && [ $rc -ne 0 ]; then
    fail "$name: the script ended with $rc: $(cat "$dir/out.txt")"
  fi
  if [ "$want_exit" = nonzero ] && [ $rc -eq 0 ]; then
    fail "$name: the script ended with 0 after a failed build"
  fi

  local configures
  configures=$(grep -c -- "^-S \. -B $dir/build " "$dir/cmake.log")
  if [ "$want_configure" = yes ] && [ "$configures" -ne 1 ]; then
    fail "$name: the build folder was configured $configures times, not once"
  fi
  if [ "$want_configure" = no ] && [ "$configures" -ne 0 ]; then
    fail "$name: a configured build folder was configured again"
  fi

  local builds
  builds=$(grep -c -- "^--build .* -j " "$dir/cmake.log")
  if [ "$builds" -ne 1 ]; then
    fail "$name: cmake built $builds times, not once: $(cat "$dir/cmake.log")"
  elif ! grep -q -- "^--build $dir/build -j [0-9]* --target Rungsmith Tavik52Config$" "$dir/cmake.log"; then
    fail "$name: not both programs were built: $(grep -- '^--build .* -j ' "$dir/cmake.log")"
  fi

  if [ "$want_started" = yes ]; then
    if [ ! -f "$dir/started" ]; then
      fail "$name: Rungsmith was not started"
    elif [ "$(cat "$dir/started")" != "my projects/line one.rgx" ]; then
      fail "$name: Rungsmith did not get the arguments as given: $(cat "$dir/started")"
    fi
  elif [ -f "$dir/started" ]; then
    fail "$name: Rungsmith was started after a failed build"
  fi
}

#        name              configured  build fails  exit     configure  started
run_case fresh_folder      no          no           0        yes        yes
run_case configured_folder yes         no           0        no         yes
run_case failed_build      yes         yes          nonzero  no         no

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "run-ide builds both programs before starting Rungsmith"
