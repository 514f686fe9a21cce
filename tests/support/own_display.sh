#!/usr/bin/env bash
# Runs a command on a virtual X display of its own: GUI tests that run in parallel then never
# see, cover or take focus from each other's windows. Xvfb picks a free display number itself.
set -u
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 200); do
    [ -s "$numfile" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
done
num=$(tr -dc '0-9' <"$numfile")
rm -f "$numfile"
if [ -z "$num" ]; then
    kill "$xvfb" 2>/dev/null
    echo "own_display: Xvfb did not start" >&2
    exit 1
fi
DISPLAY=":$num" "$@"
rc=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $rc
