#!/usr/bin/env bash
# own_display.sh against a stand-in Xvfb that gives its display number and then takes SIGTERM as
# told: ends on the first, sleeps through the first (as Xvfb does when the signal comes just before
# it sleeps), or never ends on it. The script must end each, pass on the command's exit status and
# leave neither a server nor a killed server's lock behind.
set -u
script="$(cd "$(dirname "$0")" && pwd)/own_display.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
num=$((5000 + $$ % 1000))

cat >"$dir/Xvfb" <<'EOF'
#!/usr/bin/env bash
# Stand-in server: "-displayfd N" first, as own_display.sh starts it.
echo $$ >"$FAKE_DIR/pid"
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

# mode | SIGTERMs the server must have had | whether the script must say it killed the server
while IFS='|' read -r mode terms killed; do
    rm -f "$dir/pid" "$dir/terms" "$dir/err"
    start=$(date +%s)
    FAKE_DIR=$dir FAKE_NUM=$num FAKE_MODE=$mode PATH="$dir:$PATH" \
        timeout 60 bash "$script" sh -c 'exit 3' 2>"$dir/err"
    rc=$?
    echo "$mode: ended after $(($(date +%s) - start)) s"
    [ $rc -eq 3 ] || fail "$mode" "exit status $rc, not the command's 3 (124: the script hung)"
    pid=$(cat "$dir/pid" 2>/dev/null)
    if [ -z "$pid" ]; then
        fail "$mode" "the stand-in server never started"
        continue
    fi
    if kill -0 "$pid" 2>/dev/null; then
        fail "$mode" "the server $pid still runs"
        kill -KILL "$pid" 2>/dev/null
    fi
    if [ -n "$terms" ] && [ "$(cat "$dir/terms" 2>/dev/null)" != "$terms" ]; then
        fail "$mode" "the server had $(cat "$dir/terms" 2>/dev/null) SIGTERMs, not $terms"
    fi
    if [ "$killed" = yes ]; then
        grep -q "Xvfb did not end on SIGTERM, killed" "$dir/err" || fail "$mode" "no word of the kill"
    elif [ -s "$dir/err" ]; then
        fail "$mode" "unexpected message: $(cat "$dir/err")"
    fi
    [ -e "/tmp/.X$num-lock" ] && fail "$mode" "the lock /tmp/.X$num-lock stayed"
    rm -f "/tmp/.X$num-lock"
done <<'EOF'
ends|1|no
misses-first|2|no
deaf||yes
EOF
exit $((failures > 0))
