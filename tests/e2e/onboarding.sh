#!/usr/bin/env bash
# A first start of the real morvel in an empty home shows the onboarding window, a normal window
# that has the keyboard; Return walks it through its steps (a picture of each is kept), the last
# one hands over to the tray and records the onboarding as done, and the next start goes straight
# to the tray. Closing the window halfway ends morvel, and the start after that resumes at the
# step it was on. Needs DISPLAY (scripts/test provides it, with a tray host). $2: the pictures'
# folder; $3: a name for them (the renderer they were drawn with).
set -uo pipefail
morvel=$1
screens=$2
renderer=${3:-software}
[[ -n ${DISPLAY:-} ]] || { echo "e2e: no DISPLAY"; exit 77; }

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() { echo "FAIL: $*"; [[ -f $work/out.log ]] && cat "$work/out.log"; exit 1; }

if ! xdotool search --classname trayer >/dev/null 2>&1; then
    trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
    pids+=($!)
    wait_for 10 xdotool search --classname trayer >/dev/null 2>&1
fi
start_private_session
defaults=$home/.config/Morvel/defaults.json
rm -f "$defaults"

start_morvel() {
    "$morvel" >>"$work/out.log" 2>&1 &
    app=$!
    pids+=($app)
}
onboarding_window() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        [[ $(xdotool getwindowname "$w" 2>/dev/null) == "Welcome to Morvel" ]] && { echo "$w"; return 0; }
    done
    return 1
}
no_onboarding_window() { ! onboarding_window >/dev/null; }
# The onboarding window ($window) and its size ($size), once it shows. Found and measured in one
# go: a search misses windows now and then while the program makes and drops others.
onboarding_shown() {
    window=$(onboarding_window) &&
        size=$(xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Geometry:/ {print $2}') && [[ -n $size ]]
}
# What $app shows, for a failure's message.
windows() { for w in $(xdotool search --pid "$app" 2>/dev/null); do
    echo "$w '$(xdotool getwindowname "$w")' $(xdotool getwindowgeometry "$w" | grep Geometry)"; done; }
running() { ended "$app" && echo ended || echo running; }
stored() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1])).get(sys.argv[2], "-"))' "$defaults" "$1" 2>/dev/null; }
has_focus() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
# The settings are written a moment after they change: asked for again each time.
step_is() { [[ $(stored morvel.onboarding.step) == "$1" ]]; }
saved_as() { [[ $(stored morvel.onboarding.state) == "$1" ]] && step_is "$2"; }
# Presses Return in the window and waits for the step to be saved as $1 (the step's slide is over
# a moment later).
step_to() {
    xdotool key Return
    wait_for 5 step_is "$1" || fail "Return did not move to the $1 step"
    sleep 0.8
}
picture() { import -window "$window" "$screens/onboarding-$1-$renderer.png" 2>/dev/null || echo "note: no picture of $1"; }

# The first start: the window, not the tray.
start_morvel
wait_for 15 onboarding_shown || fail "a fresh home showed no onboarding window ($(running): $(windows))"
[[ $size == 770x438 ]] || fail "the onboarding window is $size"
wait_for 5 has_focus "$window" || fail "the onboarding window did not get the keyboard"
wait_for 5 saved_as inProgress welcome ||
    fail "the start of the onboarding was not saved: $(cat "$defaults")"
tray_icon "$app" >/dev/null && fail "the tray icon came before the onboarding ended"
mkdir -p "$screens"
sleep 1.2
picture welcome

# The background is the window's handle: a click on it moves nothing and leaves the window neither
# following the pointer nor without the keyboard; a drag moves it.
where() { xdotool getwindowgeometry "$window" | awk '/Position/ {print $2}'; }
at=$(where)
xdotool mousemove --window "$window" 24 24 click 1
sleep 0.3
xdotool mousemove_relative 200 150
sleep 0.5
[[ $(where) == "$at" ]] || { xdotool click 1; fail "a click on the background left the window following the pointer: at $(where), was $at"; }
wait_for 5 has_focus "$window" || fail "a click on the background took the keyboard from the window"
xdotool mousemove --window "$window" 24 24 mousedown 1
sleep 0.3
for step in 1 2 3 4 5; do xdotool mousemove_relative 8 6; sleep 0.05; done
xdotool mouseup 1
moved() { [[ $(where) != "$at" ]]; }
wait_for 5 moved || fail "a drag on the background did not move the window"

# Paste access is there on X11 with XTEST: that step is left out.
step_to hover
picture hover
step_to features
picture features

# Closing it halfway ends morvel, and the next start comes back to the same step.
# As a user does it: the window manager closes the active window.
xdotool key alt+F4
# Quitting waits for the canvases' painting thread to finish its picture: seconds in a sanitizer
# build on a busy machine (half a minute seen).
wait_for 60 ended "$app" || fail "closing the onboarding window did not end morvel"
[[ $(stored morvel.onboarding.state) == inProgress ]] || fail "the early close was recorded as: $(stored morvel.onboarding.state)"
start_morvel
wait_for 15 onboarding_shown || fail "the start after an early close showed no onboarding ($(running): $(windows))"
wait_for 5 has_focus "$window" || fail "the resumed onboarding did not get the keyboard"
sleep 1
[[ $(stored morvel.onboarding.step) == features ]] || fail "the onboarding resumed at $(stored morvel.onboarding.step)"

# "Start using Morvel" (Return) ends it: the window goes and the tray comes.
xdotool key Return
wait_for 10 no_onboarding_window || fail "the onboarding window stayed after its last step"
wait_for 10 tray_icon "$app" >/dev/null || fail "no tray icon after the onboarding"
wait_for 5 saved_as completed - ||
    fail "the end of the onboarding was not recorded: $(cat "$defaults")"
kill -TERM "$app"
wait "$app"

# The next start goes straight to the tray.
start_morvel
wait_for 15 tray_icon "$app" >/dev/null || fail "no tray icon on the second start"
sleep 1
no_onboarding_window || fail "the onboarding showed again"
kill -TERM "$app"
wait "$app"
echo "e2e onboarding: ok"
