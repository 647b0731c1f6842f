#!/usr/bin/env bash
# Bad input from outside, with the real morvel on an X server and session bus of its own:
# - a defaults file that parses but holds a history setting of the wrong type, a null or a limit
#   out of range: a history of 300 clips keeps every one (nothing is trimmed on a value that cannot
#   be read) and the log names the setting; a made-up morvel.defaultsStandInFor stands in for
#   nothing, so the limit holds;
# - protection settings that cannot be read are on, as by default: a copied token is blocked, a
#   copy is captured;
# - a defaults file that is no regular file (a named pipe nothing writes into, a link to /dev/zero):
#   morvel starts at once with its memory small, sets it aside and says so;
# - a clipboard owner offering a file list that names a named pipe called *.svg, or a link to
#   /proc/self/mem called *.svg: neither is read (the copy's text is the clip), and the next copy
#   is captured at once.
#   bad-input.sh <morvel> <offer>
set -uo pipefail
morvel=$1 offer=$2
for tool in Xvfb xclip xdotool sqlite3 dbus-launch; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() { echo "FAIL: $*"; [[ -f $work/out.log ]] && tail -20 "$work/out.log"; for l in "$work"/*/.local/share/Morvel/diagnostics.log; do [[ -f $l ]] && tail -15 "$l"; done; exit 1; }

start_x_server 1280x800x24 || fail "no X server"
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
export QT_QPA_PLATFORM=xcb
unset XDG_DATA_HOME XDG_CONFIG_HOME

# start_in <home>: morvel in that home, once it watches the clipboard ($app): the bridge starts
# right after the watcher, and says so.
start_in() {
    mkdir -p "$1/run"
    chmod 700 "$1/run"
    env HOME="$1" XDG_RUNTIME_DIR="$1/run" "$morvel" >>"$work/out.log" 2>&1 &
    app=$!
    pids+=($app)
    wait_for 20 grep -qs "  bridge: " "$1/.local/share/Morvel/diagnostics.log" || fail "morvel did not start"
}
stop() {
    kill -TERM "$app"
    wait "$app"
    [[ $? == 0 ]] || fail "SIGTERM ended morvel with an error"
}
count() { sqlite3 -readonly "$1/.local/share/Morvel/morvel.store" "select count(*) from ClipRecord" 2>/dev/null; }
stored() { # home, text
    sqlite3 -readonly "$1/.local/share/Morvel/morvel.store" \
        "select count(*) from ClipRecord where instr(cast(contentData as text), '$2') > 0" 2>/dev/null | grep -qx 1
}
newest() { sqlite3 -readonly "$1/.local/share/Morvel/morvel.store" \
               "select cast(contentData as text) from ClipRecord order by timestamp desc limit 1" 2>/dev/null; }

# A history of 300 text clips: one copied, the rest its copies in the store.
seeded=$work/seeded
mkdir -p "$seeded/.config/Morvel"
echo '{"captureDiagnostics": true, "morvel.settings.historyUnlimited": true}' >"$seeded/.config/Morvel/defaults.json"
start_in "$seeded"
printf 'seed clip' | xclip -selection clipboard
wait_for 10 stored "$seeded" "seed clip" || fail "the first clip was not stored"
stop
seed_history "$seeded/.local/share/Morvel/morvel.store" 300 || fail "the history could not be seeded"
[[ $(count "$seeded") == 300 ]] || fail "the seeded history holds $(count "$seeded") clips"

# Each case: the settings stored, how many clips the history holds once a new copy is in.
cases=(
    '"morvel.settings.historyUnlimited": "on"|301|historyUnlimited'
    '"morvel.settings.historyUnlimited": {}|301|historyUnlimited'
    '"morvel.settings.historyLimit": [1000]|301|historyLimit'
    '"morvel.settings.historyLimit": true, "morvel.settings.historyUnlimited": "no"|301|historyLimit'
    '"morvel.settings.historyUnlimited": null|301|historyUnlimited'
    '"morvel.settings.historyUnlimited": false, "morvel.settings.historyLimit": -5|301|historyLimit'
    '"morvel.defaultsStandInFor": "yes"|50|'
)
n=0
for entry in "${cases[@]}"; do
    IFS='|' read -r settings expected unreadable <<<"$entry"
    n=$((n + 1))
    home=$work/case$n
    cp -a "$seeded" "$home"
    rm -f "$home/.local/share/Morvel/diagnostics.log"
    echo "{\"captureDiagnostics\": true, $settings}" >"$home/.config/Morvel/defaults.json"
    : >"$work/out.log"
    start_in "$home"
    printf 'copied in case %s' "$n" | xclip -selection clipboard
    wait_for 10 stored "$home" "copied in case $n" || fail "$settings: the copy was not stored"
    [[ $(count "$home") == "$expected" ]] || fail "$settings: $(count "$home") clips, not $expected"
    if [[ -n $unreadable ]]; then
        grep -q "Morvel: stored settings that cannot be read, their defaults standing in: $unreadable" "$work/out.log" \
            || fail "$settings: the log does not name the setting"
    fi
    stop
done

# Protection that cannot be read stays on: a token copied is not kept, and copies are captured.
token="ghp_$(printf 'aB3%.0s' {1..12})"
for settings in '"morvel.settings.blockSensitiveClips": {}' '"morvel.settings.blockSensitiveClips": "definitely"' \
    '"morvel.settings.captureEnabled": [1]'; do
    n=$((n + 1))
    home=$work/case$n
    mkdir -p "$home/.config/Morvel"
    echo "{\"captureDiagnostics\": true, \"morvel.onboarding.state\": \"completed\", $settings}" \
        >"$home/.config/Morvel/defaults.json"
    start_in "$home"
    printf '%s' "$token" | xclip -selection clipboard
    wait_for 10 grep -qs 'and blocking is on — not recorded' "$home/.local/share/Morvel/diagnostics.log" \
        || fail "$settings: the token was not blocked"
    printf 'copied in case %s' "$n" | xclip -selection clipboard
    wait_for 10 stored "$home" "copied in case $n" || fail "$settings: the copy was not captured"
    stored "$home" "$token" && fail "$settings: the token was kept"
    stop
done

# A defaults file that is no regular file. The settings set aside, a first start shows the
# onboarding window.
for kind in pipe zero; do
    home=$work/defaults-$kind
    mkdir -p "$home/.config/Morvel" "$home/run"
    chmod 700 "$home/run"
    case $kind in
    pipe) mkfifo "$home/.config/Morvel/defaults.json" ;;
    zero) ln -s /dev/zero "$home/.config/Morvel/defaults.json" ;;
    esac
    : >"$work/out.log"
    env HOME="$home" XDG_RUNTIME_DIR="$home/run" "$morvel" >>"$work/out.log" 2>&1 &
    app=$!
    pids+=($app)
    wait_for 10 grep -q "Morvel: defaults file unreadable (not a regular file), moved to $home/.config/Morvel/defaults.json.unreadable-" \
        "$work/out.log" || fail "defaults.json as a $kind: not set aside at start"
    wait_for 20 xdotool search --onlyvisible --pid "$app" >/dev/null 2>&1 || fail "defaults.json as a $kind: no window"
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$app/status")
    ((peak < 600000)) || fail "defaults.json as a $kind: a memory peak of $peak kB"
    aside=$(ls "$home/.config/Morvel/" | grep '^defaults.json.unreadable-')
    case $kind in
    pipe) [[ -p $home/.config/Morvel/$aside ]] || fail "the pipe was not kept aside: $aside" ;;
    zero) [[ $(readlink "$home/.config/Morvel/$aside") == /dev/zero ]] || fail "the link was not kept aside: $aside" ;;
    esac
    stop
    echo "defaults.json as a $kind: started, memory peak $peak kB"
done

# File lists naming what is no file of the user's.
home=$work/files
mkdir -p "$home/.config/Morvel" "$work/copied"
echo '{"captureDiagnostics": true, "morvel.onboarding.state": "completed"}' >"$home/.config/Morvel/defaults.json"
start_in "$home"
mkfifo "$work/copied/drawing.svg"
ln -s /proc/self/mem "$work/copied/memory.svg"
for name in drawing.svg memory.svg; do
    path=$work/copied/$name
    printf 'file://%s\r\n' "$path" >"$work/list.uri"
    printf '%s' "$path" >"$work/list.txt"
    "$offer" text/uri-list="$work/list.uri" UTF8_STRING="$work/list.txt" >/dev/null 2>&1 &
    pids+=($!)
    wait_for 10 stored "$home" "$name" || fail "$name: the copy's text is no clip"
    newest "$home" | grep -q '"svg"' && fail "$name: read as an SVG clip"
    printf 'after %s' "$name" | xclip -selection clipboard
    wait_for 10 stored "$home" "after $name" || fail "the copy after $name was not captured"
done
stop
echo "e2e bad input: ok"
