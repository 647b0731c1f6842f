#!/usr/bin/env bash
# The real morvel on the test desktop: the tray icon appears, the status menu opens (and quits it),
# diagnostics lines are written, a second start hands over and exits, and SIGTERM and SIGINT stop
# it cleanly with its defaults saved. Needs DISPLAY (scripts/test provides it, with a tray host).
set -uo pipefail
morvel=$1
[[ -n ${DISPLAY:-} ]] || { echo "e2e: no DISPLAY"; exit 77; }

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() { echo "FAIL: $*"; [[ -f $work/out.log ]] && cat "$work/out.log"; exit 1; }

# A tray host of our own when the desktop has none.
if ! xdotool search --classname trayer >/dev/null 2>&1; then
    trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        xdotool search --classname trayer >/dev/null 2>&1 && break
        sleep 0.1
    done
fi

# Everything of this run is private: home, runtime folder and session bus.
setup_home() {
    local home=$1
    mkdir -p "$home/.config/Morvel" "$home/run"
    chmod 700 "$home/run"
}
export QT_QPA_PLATFORM=xcb
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")

run_env() { env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$1" XDG_RUNTIME_DIR="$1/run" "${@:2}"; }
# Starts morvel in the background for the home $1; its pid is in $!.
start_morvel() { env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$1" XDG_RUNTIME_DIR="$1/run" "$morvel" >>"$work/out.log" 2>&1 & }



home=$work/home
setup_home "$home"
# A pinboard already there: the launch counts its tip as used once the clip store is open.
echo '{"captureDiagnostics": true, "morvel.pinboards": ["Work"]}' >"$home/.config/Morvel/defaults.json"

start_morvel "$home"
app=$!
pids+=($app)

wait_for 10 tray_icon "$app" >/dev/null || fail "no tray icon"
icon=$(tray_icon "$app")
echo "tray icon: $icon"

log=$home/.local/share/Morvel/diagnostics.log
wait_for 5 grep -q '^[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\.[0-9][0-9][0-9]  launch: Morvel ' "$log" || fail "no launch line in the log"
[[ $(stat -c %a "$home/.local/share/Morvel") == 700 ]] || fail "data folder is not private"

# The status menu: a right click on the icon opens a menu window of ours.
open_menu || fail "the status menu did not open"
xdotool key Escape
wait_for 5 test -z "$(menus)" || fail "the status menu did not close"

# The running one answers on the session bus; a second start tells it and exits.
dbus-send --session --print-reply --dest=com.velquor.morvel /com/velquor/morvel com.velquor.morvel.Activate \
    >/dev/null || fail "morvel does not answer on the session bus"
run_env "$home" timeout 10 "$morvel" >>"$work/out.log" 2>&1
[[ $? == 0 ]] || fail "the second instance did not exit cleanly"
kill -0 "$app" 2>/dev/null || fail "the first instance ended"

# --morvel-where answers and ends, before the single-instance hand-over.
where=$(run_env "$home" timeout 10 "$morvel" --morvel-where) || fail "--morvel-where failed"
[[ $where == "where: "*", original $morvel" ]] || fail "unexpected where line: $where"
grep -q "  $where\$" "$log" || fail "the where line is not in the log"

# SIGTERM: a clean stop, defaults saved. The clip store opens a moment after launch (and the
# pinboard tip is marked in the same step): wait for its file first.
wait_for 10 test -s "$home/.local/share/Morvel/morvel.store" || fail "the clip store was not opened"
kill -TERM "$app"
wait "$app"
rc=$?
[[ $rc == 0 ]] || fail "SIGTERM ended morvel with status $rc"
grep -q '"morvel.migratedFromPellory": true' "$home/.config/Morvel/defaults.json" || fail "defaults not saved"
grep -q '"captureDiagnostics": true' "$home/.config/Morvel/defaults.json" || fail "defaults lost a key"
used=$(python3 -c 'import base64, json, sys
d = json.load(open(sys.argv[1]))
print(" ".join(json.loads(base64.b64decode(d["morvel.tips.progress"]["$data"]))["used"]))' \
    "$home/.config/Morvel/defaults.json" 2>/dev/null)
[[ " $used " == *" pin "* ]] || fail "the pinboard tip was not marked used at launch: '$used'"

# The flush at quit: stop a fresh start as soon as its icon shows, before the coalesced write.
fresh=$work/fresh
setup_home "$fresh"
rm -f "$fresh/.config/Morvel/defaults.json"
start_morvel "$fresh"
quick=$!
pids+=($quick)
wait_for 10 tray_icon "$quick" >/dev/null || fail "no tray icon for the fresh start"
[[ -e $fresh/.config/Morvel/defaults.json ]] && echo "note: the coalesced write came first; the quit flush was not needed"
kill -INT "$quick"
wait "$quick"
[[ $? == 0 ]] || fail "SIGINT did not stop morvel cleanly"
grep -q '"morvel.migratedFromPellory": true' "$fresh/.config/Morvel/defaults.json" || fail "defaults not written at quit"

# Quit from the status menu (its last item), after the confirmation: Cancel keeps it running, Quit
# ends it.
quitter=$work/quitter
setup_home "$quitter"
start_morvel "$quitter"
app=$!
pids+=($app)
wait_for 10 tray_icon "$app" >/dev/null || fail "no tray icon for the menu quit"
icon=$(tray_icon "$app")
open_menu || fail "the status menu did not open for the quit"
xdotool key Up Return
# The confirmation: a window of ours titled Morvel that holds the keyboard.
confirmation() { [[ $(xdotool getactivewindow getwindowpid 2>/dev/null) == "$app" ]] \
    && [[ $(xdotool getactivewindow getwindowname 2>/dev/null) == Morvel ]]; }
wait_for 5 confirmation || fail "Quit Morvel did not ask first"
xdotool key Escape
wait_for 5 bash -c "! xdotool getactivewindow getwindowname 2>/dev/null | grep -qx Morvel" || fail "Cancel did not close the question"
kill -0 "$app" 2>/dev/null || fail "Cancel ended morvel"
sleep 0.5  # a person clicks a moment after the question went
open_menu || fail "the status menu did not open again"
xdotool key Up Return
wait_for 5 confirmation || fail "Quit Morvel did not ask the second time"
xdotool key Return
wait_for 10 bash -c "! kill -0 $app 2>/dev/null" || fail "Quit Morvel did not end morvel"
wait "$app"
[[ $? == 0 ]] || fail "Quit Morvel ended morvel with an error"

echo "e2e shell: ok"
