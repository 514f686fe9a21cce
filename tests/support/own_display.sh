#!/usr/bin/env bash
# Runs a command on a virtual X display of its own: GUI tests that run in parallel then never
# see, cover or take focus from each other's windows. Xvfb picks a free display number itself.
# With --wm first, openbox manages the display as a user's desktop would (its settings in a
# scratch folder); the command finds RS_WINDOW_MANAGER set and waits for the manager itself.
# RS_SCREEN (such as 1024x768) sets the screen's size; 1280x1024 without it.
# --scale N: how many times longer the tests of this build may wait (their own time scale, which
# tests/CMakeLists.txt passes on): Xvfb gets RS_DISPLAY_WAIT seconds (10 without it) times N to
# start, as a slow or loaded machine needs; the servers' ends are never waited for longer.
set -u

# Ends a server started here and reaps it, never waiting forever. Xvfb looks for SIGTERM just before
# it sleeps, so one that lands in between finds it asleep until its next timer (the screen saver's,
# ten minutes: longer than CTest waits). The signal is repeated each second; after ten, SIGKILL.
stop() {
    local pid=$1 name=$2 state deadline=$((SECONDS + 10)) next=$SECONDS
    while [ $SECONDS -lt $deadline ]; do
        state=Z
        read -r _ _ state _ 2>/dev/null <"/proc/$pid/stat"
        if [ "$state" = Z ]; then
            wait "$pid" 2>/dev/null
            return 0
        fi
        if [ $SECONDS -ge $next ]; then
            kill "$pid" 2>/dev/null
            next=$((SECONDS + 1))
        fi
        sleep 0.1
    done
    echo "own_display: $name did not end on SIGTERM, killed" >&2
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 1
}
# Microseconds of the real-time clock (the separator depends on the locale).
now_us() {
    local t=${EPOCHREALTIME//[!0-9]/}
    echo "${t:-$((SECONDS * 1000000))}"
}
positive() {
    case "$2" in
    '' | *[!0-9]* | 0) echo "own_display: $1 must be a whole number above 0, not \"$2\"" >&2; exit 2 ;;
    esac
}
wm=0
scale=1
while [ $# -gt 0 ]; do
    case "$1" in
    --wm) wm=1; shift ;;
    --scale) positive --scale "${2:-}"; scale=$2; shift 2 ;;
    *) break ;;
    esac
done
positive RS_DISPLAY_WAIT "${RS_DISPLAY_WAIT:-10}"
wait_s=$((${RS_DISPLAY_WAIT:-10} * scale))
numfile=$(mktemp)
errfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${RS_SCREEN:-1280x1024}x24" -nolisten tcp 3>"$numfile" >/dev/null 2>"$errfile" &
xvfb=$!
deadline=$(($(now_us) + wait_s * 1000000))
ended=0
while [ ! -s "$numfile" ]; do
    if ! kill -0 "$xvfb" 2>/dev/null; then
        ended=1
        break
    fi
    [ "$(now_us)" -ge "$deadline" ] && break
    sleep 0.05
done
num=$(tr -dc '0-9' <"$numfile")
rm -f "$numfile"
if [ -z "$num" ]; then
    if [ $ended -eq 1 ]; then
        wait "$xvfb"
        echo "own_display: Xvfb did not start: it ended with status $? before it named its display" >&2
    else
        echo "own_display: Xvfb did not start: no display within $wait_s s" >&2
        stop "$xvfb" Xvfb
    fi
    # What the server said, to tell a loaded machine from a broken server.
    [ -s "$errfile" ] && tail -n 20 "$errfile" | sed 's/^/own_display: Xvfb: /' >&2
    rm -f "$errfile"
    exit 1
fi
# Its later warnings are not kept.
rm -f "$errfile"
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
    stop "$manager" openbox
    rm -rf "$home"
fi
# A killed server leaves its lock and socket behind.
if ! stop "$xvfb" Xvfb && [ "$(tr -dc '0-9' 2>/dev/null <"/tmp/.X$num-lock")" = "$xvfb" ]; then
    rm -f "/tmp/.X$num-lock" "/tmp/.X11-unix/X$num"
fi
exit $rc
