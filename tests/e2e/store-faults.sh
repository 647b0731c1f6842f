#!/usr/bin/env bash
# The real morvel with a clip store it cannot open (a file that is no database): an alert says why
# and where; Quit Morvel ends it cleanly with the file untouched; while it asks, no popup opens and
# SIGTERM ends morvel; starting with an empty history keeps the old file aside and runs on with a
# new store. Leaves a screenshot of the alert.
#   store-faults.sh <morvel> <screenshot.png>
set -uo pipefail
morvel=$1 screenshot=$2
[[ -n ${DISPLAY:-} ]] || { echo "e2e: no DISPLAY"; exit 77; }

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() { echo "FAIL: $*"; [[ -f $work/out.log ]] && cat "$work/out.log"; exit 1; }

if ! xdotool search --classname trayer >/dev/null 2>&1; then
    trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
    pids+=($!)
fi
export QT_QPA_PLATFORM=xcb
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")

# A home whose clip store is no database.
setup_home() {
    local home=$1
    mkdir -p "$home/.config/Morvel" "$home/run" "$home/.local/share/Morvel"
    chmod 700 "$home/run"
    head -c 8192 /dev/zero | tr '\0' 'n' >"$home/.local/share/Morvel/morvel.store"
}
start_morvel() { env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$1" XDG_RUNTIME_DIR="$1/run" "$morvel" >>"$work/out.log" 2>&1 & }
# The alert window of process $1.
alert() { xdotool search --all --onlyvisible --pid "$1" --name '^Morvel$' 2>/dev/null | head -1; }
has_alert() { test -n "$(alert "$1")"; }

# Quit Morvel (the alert's default answer): a clean end, the file as it was.
home=$work/quit
setup_home "$home"
before=$(sha256sum <"$home/.local/share/Morvel/morvel.store")
start_morvel "$home"
app=$!
pids+=($app)
wait_for 15 has_alert "$app" || fail "no alert for the store that cannot be opened"
grep -q "Morvel: failed to create SQLite container for $home/.local/share/Morvel/morvel.store: file is not a database" \
    "$work/out.log" || fail "the log does not say why"
settled_picture root "$screenshot" || true
xdotool windowactivate --sync "$(alert "$app")" key Return
wait_for 10 ended "$app" || fail "Quit Morvel did not end morvel"
wait "$app"
[[ $? == 0 ]] || fail "Quit Morvel ended morvel with an error"
[[ $(sha256sum <"$home/.local/share/Morvel/morvel.store") == "$before" ]] || fail "the store file was changed"
[[ -z $(ls "$home/.local/share/Morvel" | grep unreadable) ]] || fail "quitting set the file aside"

# While the alert asks, the popup's hotkey shows nothing over it, and the end of the session ends
# morvel: the alert is no reason to stay.
home=$work/term
setup_home "$home"
start_morvel "$home"
app=$!
pids+=($app)
wait_for 15 has_alert "$app" || fail "no alert for the start ended by SIGTERM"
# A visible window of process $1 other than the alert, the size of the popup.
popup_shown() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$1" 2>/dev/null); do
        xwininfo -id "$w" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {exit !(w == 760 && h == 340)}' && return 0
    done
    return 1
}
xdotool key ctrl+super+v
wait_for 2 popup_shown "$app" && fail "the hotkey opened a popup over the alert"
kill -TERM "$app"
wait_for 10 ended "$app" || fail "SIGTERM did not end morvel while the alert asked"
wait "$app"
[[ $? == 0 ]] || fail "SIGTERM during the alert ended morvel with an error"
[[ $(sha256sum <"$home/.local/share/Morvel/morvel.store") == "$before" ]] || fail "SIGTERM changed the store file"

# Start with an Empty History: the old file aside, a new store, morvel runs on.
home=$work/empty
setup_home "$home"
start_morvel "$home"
app=$!
pids+=($app)
wait_for 15 has_alert "$app" || fail "no alert for the second start"
xdotool windowactivate --sync "$(alert "$app")" key Tab space
aside() { ls "$home/.local/share/Morvel" | grep -x 'morvel.store.unreadable-[0-9]*T[0-9]*Z'; }
wait_for 10 aside >/dev/null || fail "the old store was not set aside"
[[ $(sha256sum <"$home/.local/share/Morvel/$(aside)") == "$before" ]] || fail "the set-aside file is not the old one"
wait_for 10 test -s "$home/.local/share/Morvel/morvel.store" || fail "no new store"
# Running on: a copy reaches the new history (copied again until capture has begun).
copy_stored() {
    printf 'copied into the new history' | xclip -selection clipboard >/dev/null 2>&1
    wait_for 1 test "$(sqlite3 -readonly "$home/.local/share/Morvel/morvel.store" \
        "SELECT count(*) FROM ClipRecord" 2>/dev/null)" = 1
}
wait_for 20 copy_stored || fail "morvel did not run on with the empty history"
ended "$app" && fail "morvel ended after starting with an empty history"
has_alert "$app" && fail "the alert came back"
kill -TERM "$app"
wait "$app"
[[ $? == 0 ]] || fail "SIGTERM ended morvel with an error"

echo "e2e store faults: ok"
