#!/usr/bin/env bash
# own_display.sh against a stand-in Xvfb that gives its display number and then takes SIGTERM as
# told: ends on the first, sleeps through the first (as Xvfb does when the signal comes just before
# it sleeps), or never ends on it. The script must end each, pass on the command's exit status and
# leave neither a server nor a killed server's lock behind. A server that gives its number late
# (as on a loaded machine) is waited for as long as the build's time scale allows, and no longer;
# one that ends before giving it fails the run at once. Either failure says why on stderr.
set -u
script="$(cd "$(dirname "$0")" && pwd)/own_display.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
num=$((5000 + $$ % 1000))

cat >"$dir/Xvfb" <<'EOF'
#!/usr/bin/env bash
# Stand-in server: "-displayfd N" first, as own_display.sh starts it.
echo $$ >"$FAKE_DIR/pid"
# One that cannot start (no display free, say) ends before it takes one.
if [ "$FAKE_MODE" = quits ]; then
    echo "Fatal server error: no display free" >&2
    exit 7
fi
printf '%10d\n' $$ >"/tmp/.X$FAKE_NUM-lock"
terms=0
ended() {
    echo "$terms" >"$FAKE_DIR/terms"
    rm -f "/tmp/.X$FAKE_NUM-lock"
    exit 0
}
on_term() {
    terms=$((terms + 1))
    case "$FAKE_MODE" in
    ends) ended ;;
    misses-first) [ $terms -ge 2 ] && ended ;;
    esac
    echo "$terms" >"$FAKE_DIR/terms"
}
trap on_term TERM
# A slow start; a SIGTERM meanwhile is taken at once.
if [ "$FAKE_DELAY" != 0 ]; then
    sleep "$FAKE_DELAY" &
    wait $!
fi
eval "echo $FAKE_NUM >&$2"
while :; do
    sleep 0.05 &
    wait $!
done
EOF
chmod +x "$dir/Xvfb"

failures=0
fail() {
    echo "FAILED ($1): $2"
    failures=$((failures + 1))
}

# mode | seconds before the server gives its number | RS_DISPLAY_WAIT | --scale | the script's exit
# status (3: the command's) | SIGTERMs the server must have had | what stderr must say, texts parted by ";"
# (nothing when empty)
while IFS='|' read -r mode delay wait scale status terms says; do
    rm -f "$dir/pid" "$dir/terms" "$dir/err"
    row="$mode, number after ${delay} s, RS_DISPLAY_WAIT=${wait:-unset}, scale ${scale:-none}"
    options=()
    [ -n "$scale" ] && options=(--scale "$scale")
    start=$(date +%s)
    FAKE_DIR=$dir FAKE_NUM=$num FAKE_MODE=$mode FAKE_DELAY=$delay PATH="$dir:$PATH" \
        env -u RS_DISPLAY_WAIT ${wait:+RS_DISPLAY_WAIT=$wait} \
        timeout 60 bash "$script" "${options[@]}" sh -c 'exit 3' 2>"$dir/err"
    rc=$?
    echo "$row: ended after $(($(date +%s) - start)) s"
    [ $rc -eq "$status" ] || fail "$row" "exit status $rc, not $status (124: the script hung): $(cat "$dir/err")"
    pid=$(cat "$dir/pid" 2>/dev/null)
    if [ -z "$pid" ]; then
        fail "$row" "the stand-in server never started"
        continue
    fi
    if kill -0 "$pid" 2>/dev/null; then
        fail "$row" "the server $pid still runs"
        kill -KILL "$pid" 2>/dev/null
    fi
    if [ -n "$terms" ] && [ "$(cat "$dir/terms" 2>/dev/null)" != "$terms" ]; then
        fail "$row" "the server had $(cat "$dir/terms" 2>/dev/null) SIGTERMs, not $terms"
    fi
    if [ -n "$says" ]; then
        IFS=';' read -ra texts <<<"$says"
        for text in "${texts[@]}"; do
            grep -qF "$text" "$dir/err" || fail "$row" "stderr does not say \"$text\": $(cat "$dir/err")"
        done
    elif [ -s "$dir/err" ]; then
        fail "$row" "unexpected message: $(cat "$dir/err")"
    fi
    [ -e "/tmp/.X$num-lock" ] && fail "$row" "the lock /tmp/.X$num-lock stayed"
    rm -f "/tmp/.X$num-lock"
done <<'EOF'
ends|0|||3|1|
misses-first|0|||3|2|
deaf|0|||3||Xvfb did not end on SIGTERM, killed
ends|3|1|6|3|1|
ends|3|1|1|1|1|Xvfb did not start: no display within 1 s
quits|0|||1||Xvfb did not start: it ended with status 7;own_display: Xvfb: Fatal server error: no display free
EOF
exit $((failures > 0))
