#!/usr/bin/env bash
# Runs a command on a virtual X display of its own: GUI tests that run in parallel then never
# see, cover or take focus from each other's windows. Xvfb picks a free display number itself.
# With --wm first, openbox manages the display as a user's desktop would (its settings in a
# scratch folder); the command finds RS_WINDOW_MANAGER set and waits for the manager itself.
set -u
wm=0
if [ "${1:-}" = "--wm" ]; then
    wm=1
    shift
fi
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
manager=
if [ $wm -eq 1 ]; then
    home=$(mktemp -d)
    DISPLAY=":$num" HOME="$home" XDG_CONFIG_HOME="$home" XDG_CACHE_HOME="$home" XDG_DATA_HOME="$home" \
        openbox >"$home/openbox.log" 2>&1 &
    manager=$!
    export RS_WINDOW_MANAGER=openbox
fi
DISPLAY=":$num" "$@"
rc=$?
if [ -n "$manager" ]; then
    kill "$manager" 2>/dev/null
    wait "$manager" 2>/dev/null
    rm -rf "$home"
fi
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $rc
