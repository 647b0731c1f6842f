#!/usr/bin/env bash
# morvel killed (kill -9) while it captures a stream of copies, pictures and texts, <rounds> times
# over, each round at another moment: the store is always whole, nothing it had stored is ever
# lost, and at the next start no payload file is left that no clip names. With the default
# settings (the store is the oracle), on an X server and session bus of its own.
#   kill-capture.sh <morvel> [rounds]
set -uo pipefail
morvel=$1 rounds=${2:-10}
for tool in Xvfb xclip sqlite3 dbus-launch convert; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() { echo "FAIL (round ${round:-0}): $*"; [[ -f $work/out.log ]] && tail -20 "$work/out.log"; exit 1; }

start_x_server 1280x800x24 || fail "no X server"
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
export QT_QPA_PLATFORM=xcb
unset XDG_DATA_HOME XDG_CONFIG_HOME

home=$work/home
mkdir -p "$home/.config/Morvel" "$home/run"
chmod 700 "$home/run"
# Unlimited, so that trimming deletes nothing the test counts on.
echo '{"morvel.settings.historyUnlimited": true}' >"$home/.config/Morvel/defaults.json"
data=$home/.local/share/Morvel
store=$data/morvel.store
# morvel in that home ($app).
run_morvel() {
    env HOME="$home" XDG_RUNTIME_DIR="$home/run" "$morvel" >>"$work/out.log" 2>&1 &
    app=$!
    pids+=($app)
}

# Pictures large enough that preparing one takes a moment: a kill lands in it now and then.
for i in 1 2 3 4 5 6; do
    convert -size 1400x1000 xc: +noise Random "$work/noise$i.png" 2>/dev/null || fail "no pictures"
done

clip_ids() { sqlite3 -readonly "$store" "select id from ClipRecord order by id" 2>/dev/null; }
clip_count() { sqlite3 -readonly "$store" "select count(*) from ClipRecord" 2>/dev/null || echo 0; }
# Whether the store holds more clips than $1.
more_clips() { (($(clip_count) > $1)); }
# A text copied until it is stored: morvel runs and captures.
captures() {
    local clips
    clips=$(clip_count)
    printf 'is it capturing? %s' "$RANDOM" | timeout 5 xclip -selection clipboard -quiet >/dev/null 2>&1 &
    sleep 0.3
    more_clips "$clips"
}
# The payload names the clips hold.
named() { sqlite3 -readonly "$store" "select cast(contentData as text) from ClipRecord" 2>/dev/null \
          | grep -o '[0-9A-F-]\{36\}\(\.[A-Za-z0-9]*\)\?' | sort -u; }
payloads() { for folder in images videos files; do ls "$data/$folder" 2>/dev/null; done | sort -u; }

# Copies, each by a program of ours (in the foreground, so its pid is ours), until stopped.
copy_stream() {
    local n=0
    while :; do
        n=$((n + 1))
        if ((n % 2)); then
            timeout 5 xclip -selection clipboard -quiet -t image/png -i "$work/noise$(( (n / 2) % 6 + 1 )).png" \
                >/dev/null 2>&1 &
        else
            printf 'text %s of round %s' "$n" "$round" | timeout 5 xclip -selection clipboard -quiet >/dev/null 2>&1 &
        fi
        sleep 0.15
    done
}

before=""
for round in $(seq "$rounds"); do
    run_morvel
    wait_for 30 captures || fail "morvel did not start"
    captured=$(clip_count)
    copy_stream &
    copier=$!
    pids+=($copier)
    # Killed at another moment each round, once it captures.
    wait_for 20 more_clips "$captured" || fail "nothing captured"
    sleep "0.$(( (round * 37) % 10 ))$(( (round * 53) % 10 ))"
    kill -KILL "$app"
    wait "$app" 2>/dev/null
    kill "$copier" 2>/dev/null
    wait "$copier" 2>/dev/null
    [[ $(sqlite3 "$store" "pragma integrity_check") == ok ]] || fail "the store is damaged"
    now=$(clip_ids)
    missing=$(comm -23 <(printf '%s\n' $before) <(printf '%s\n' $now) | grep -c . || true)
    ((missing == 0)) || fail "$missing clip(s) stored before were lost"
    before=$now
done

# A clean start removes what the kills left; every clip keeps its file.
run_morvel
wait_for 30 captures || fail "morvel did not start after the last kill"
no_leftovers() { [[ -z $(comm -23 <(payloads) <(named)) ]]; }
wait_for 20 no_leftovers || fail "payload files no clip names were left: $(comm -23 <(payloads) <(named) | head -3)"
lost_files=$(comm -13 <(payloads) <(named) | grep -c . || true)
((lost_files == 0)) || fail "$lost_files clip(s) without their payload file"
kill -TERM "$app"
wait "$app"
[[ $? == 0 ]] || fail "SIGTERM ended morvel with an error"
echo "e2e kill during capture: ok ($rounds kills, $(clip_ids | wc -l) clips)"
