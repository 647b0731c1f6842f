#!/usr/bin/env bash
# The pinned popup of the real morvel, on private X servers and session buses: Ctrl+Super+B pins it
# open; dragging the strip across its top moves it, under openbox (which moves it for us) and with
# no window manager at all (the window follows the pointer itself), and a click on it moves nothing.
# Leaves a screenshot of the moved popup.
#   pinned.sh <morvel> <screenshot.png>
set -uo pipefail
morvel=$1 screenshot=$2
for tool in Xvfb openbox xdotool xwininfo dbus-launch import; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() { echo "FAIL: $*"; [[ -f $work/out.log ]] && tail -20 "$work/out.log"; [[ -f ${log:-} ]] && tail -20 "$log"; exit 1; }

# Our visible 760 by 340 window.
popup() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$app" 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 760x340' && { echo "$w"; return 0; }
    done
    return 1
}
found_popup() { panel=$(popup); }
# The popup's origin on the screen, as "x y".
origin() { xwininfo -id "$panel" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }
at_origin() { [[ "$(origin)" == "$1" ]]; }

# Pins the popup, drags its grip 200 right and 150 down in small steps, and checks it followed.
drag_the_grip() { # name of the desktop
    shows_pinned() { xdotool key ctrl+super+b; wait_for 2 found_popup; }
    wait_for 15 shows_pinned || fail "$1: Ctrl+Super+B did not show the pinned popup"
    sleep 0.5  # the opening animation
    read -r x y <<<"$(origin)"
    # A click on the grip is no drag: the popup stays put and does not follow the pointer after it.
    xdotool mousemove $((x + 200)) $((y + 6)) click 1
    sleep 0.3
    xdotool mousemove $((x + 500)) $((y + 250))
    sleep 0.5
    at_origin "$x $y" || { xdotool click 1; fail "$1: a click on the grip left the popup following the pointer: at $(origin), from $x $y"; }
    xdotool mousemove $((x + 200)) $((y + 6)) mousedown 1
    # A hand rests between the press and the move: the window manager's move starts from where the
    # pointer is when the press reaches it (late in a sanitizer build).
    sleep 0.3
    for step in $(seq 1 10); do
        xdotool mousemove $((x + 200 + 20 * step)) $((y + 6 + 15 * step))
        sleep 0.03
    done
    xdotool mouseup 1
    wait_for 5 at_origin "$((x + 200)) $((y + 150))" || fail "$1: the popup did not follow its grip: at $(origin), from $x $y"
}

start_x_server 1600x900x24 || fail "Xvfb did not start"
start_window_manager || fail "no window manager"
start_private_session
echo '{"captureDiagnostics": true, "morvel.onboarding.state": "completed"}' >"$home/.config/Morvel/defaults.json"
launch_morvel
drag_the_grip openbox
import -window root "$screenshot"
kill "$app"
wait_for 10 ended "$app" || fail "morvel did not quit"

# The same without a window manager.
kill "${pids[@]}" 2>/dev/null
pids=()
rm -f "$work/display"  # the first server's number would be read before the second's is written
start_x_server 1600x900x24 || fail "the second Xvfb did not start"
start_private_session
rm -f "$log"  # the next start's hotkeys line is awaited
echo '{"captureDiagnostics": true, "morvel.onboarding.state": "completed"}' >"$home/.config/Morvel/defaults.json"
launch_morvel
drag_the_grip "no window manager"
