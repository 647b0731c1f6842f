#!/usr/bin/env bash
# The end of a session while the status menu is open: the session bus, the tray host, the window
# manager and morvel get SIGTERM together, as at a logout. morvel must end with status 0, its
# defaults written and the clip it took saved. On an X server, bus and desktop of its own, several
# times over (the fault it guards against struck about one end in three).
#   logout.sh <morvel> [runs]
set -uo pipefail
morvel=$1 runs=${2:-8}
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() { echo "FAIL (run ${run:-0}): $*"; [[ -f $work/out.log ]] && tail -30 "$work/out.log"; [[ -n ${home:-} && -f $home/.local/share/Morvel/diagnostics.log ]] && tail -20 "$home/.local/share/Morvel/diagnostics.log"; exit 1; }

start_x_server 1280x800x24 || fail "no X server"
export QT_QPA_PLATFORM=xcb

# A visible menu window of process $1 that is not the icon $2.
has_menu() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$1" --classname morvel 2>/dev/null); do
        [[ $w == "$2" ]] && continue
        xwininfo -id "$w" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {exit !(w > 100 && h > 60)}' && return 0
    done
    return 1
}
# The clip text, once morvel has it in its store (the file is shared while it runs: read-only).
stored() { sqlite3 -readonly "$1" "SELECT count(*) FROM ClipRecord WHERE instr(CAST(contentData AS TEXT), '$2') > 0" 2>/dev/null | grep -qx 1; }

for run in $(seq "$runs"); do
    home=$work/home$run
    mkdir -p "$home/.config/Morvel" "$home/run"
    echo '{"captureDiagnostics": true, "morvel.onboarding.state": "completed"}' >"$home/.config/Morvel/defaults.json"
    chmod 700 "$home/run"
    openbox >/dev/null 2>&1 &
    wm=$!
    pids+=($wm)
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/buspid" || fail "no bus"
    bus=$(head -1 "$work/bus") buspid=$(head -1 "$work/buspid")
    pids+=($buspid)
    # A tray host started while the window manager is still coming up can quit at once: start it again.
    for attempt in 1 2 3; do
        DBUS_SESSION_BUS_ADDRESS=$bus trayer --edge top --align right --widthtype pixel --width 120 --height 24 \
            >/dev/null 2>&1 &
        tray=$!
        pids+=($tray)
        tray_up() { xdotool search --classname trayer >/dev/null || ended "$tray"; }
        wait_for 20 tray_up && ! ended "$tray" && break
        kill "$tray" 2>/dev/null
        ((attempt < 3)) || fail "no tray host"
    done
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$home/run" DBUS_SESSION_BUS_ADDRESS="$bus" \
        "$morvel" >>"$work/out.log" 2>&1 &
    app=$!
    pids+=($app)
    wait_for 15 tray_icon "$app" >/dev/null || fail "no tray icon"
    icon=$(tray_icon "$app")

    # A copy for it to take, then the status menu.
    store=$home/.local/share/Morvel/morvel.store
    clip="logout clip $run $RANDOM"
    wait_for 10 test -s "$store" || fail "no clip store"
    # A copy made before the watcher has started is what it starts from, not a new one: copy
    # again until one is taken.
    for _ in 1 2 3 4 5; do
        printf '%s' "$clip" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
        clipper=$!
        pids+=($clipper)
        wait_for 2 stored "$store" "$clip" && break
        kill "$clipper" 2>/dev/null
    done
    stored "$store" "$clip" || fail "the copy was not taken"
    kill "$clipper" 2>/dev/null
    eval "$(xdotool getwindowgeometry --shell "$icon")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
    wait_for 5 has_menu "$app" "$icon" || fail "the status menu did not open"

    kill -TERM "$buspid" "$tray" "$wm" "$app"
    wait_for 20 ended "$app" || fail "morvel did not end"
    wait "$app"
    status=$?
    [[ $status == 0 ]] || fail "morvel ended with status $status"
    grep -q '"morvel.migratedFromPellory": true' "$home/.config/Morvel/defaults.json" || fail "defaults not written"
    stored "$store" "$clip" || fail "the clip is not in the store"
    wait "$tray" "$wm" 2>/dev/null
done
echo "e2e logout: ok ($runs runs)"
