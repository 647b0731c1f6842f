#!/usr/bin/env bash
# The jot panel of the real morvel, on a private X server, window manager and session bus, with jot
# notes on for texts: a copy brings the panel up without taking the keyboard; a click into it, a
# note with a time, Tab and Return store the note and the reminder on the clip (read from SQLite);
# a jot left alone goes after its hold time; placement mode from the settings without a drag keeps
# the place; a drag puts later jots at a custom place (read from the defaults); the popup finds the
# clip by its note and pastes it; a note being typed when morvel is killed comes back at the next
# start and is stored. Screenshots of the panel go to $2.
#   jot.sh <morvel> <screenshot folder> <paste-target>
set -uo pipefail
morvel=$1 shots=$2 target_program=$3
for tool in Xvfb openbox trayer xterm xclip xdotool xwininfo sqlite3 dbus-launch import python3; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() { echo "FAIL: $*"; [[ -f $work/out.log ]] && tail -20 "$work/out.log"; [[ -f ${log:-} ]] && tail -20 "$log"; exit 1; }

start_x_server 1600x900x24 || fail "Xvfb did not start"
start_window_manager || fail "no window manager"
start_private_session
defaults=$home/.config/Morvel/defaults.json
cat >"$defaults" <<'EOF'
{"captureDiagnostics": true, "morvel.onboarding.state": "completed",
 "morvel.settings.jotEnabled": true, "morvel.settings.jotCategories": ["text", "link"],
 "morvel.settings.jotHoldSeconds": 3}
EOF
launch_morvel

captures() { grep -c 'captured on first read' "$log" 2>/dev/null; }
captured_more_than() { (($(captures) > $1)); }
copied() { printf '%s' "$1" | xclip -selection clipboard -i; wait_for 2 captured_more_than "$2"; }

# The jot panel: morvel's visible window of 271 × 93.
jot_window() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$app" 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 271x93' && { echo "$w"; return 0; }
    done
    return 1
}
jot_up() { jot=$(jot_window); }
jot_gone() { ! jot_window >/dev/null; }
column() { # column text-pattern
    sqlite3 "file:$store?mode=ro" "SELECT CAST($1 AS TEXT) FROM ClipRecord WHERE CAST(contentData AS TEXT) LIKE '%$2%'" 2>/dev/null
}

# Another program holds the keyboard when the copy comes; the jot does not take it.
xterm -geometry 60x10+40+500 -title typing-here &
pids+=($!)
wait_for 5 xdotool search --name typing-here >/dev/null || fail "xterm did not start"
typing=$(xdotool search --name typing-here | head -1)
xdotool windowactivate --sync "$typing" 2>/dev/null
before=$(captures)
wait_for 15 copied "buy stamps" "$before" || fail "the copy was not captured"
wait_for 5 jot_up || fail "the copy did not bring the jot panel up"
eval "$(xdotool getwindowgeometry --shell "$jot")"
near() { (($1 - $2 <= 1 && $2 - $1 <= 1)); }
near "$X" $(((1600 - 271) / 2)) && ((Y == 10)) || fail "the jot is not at the top centre ($X, $Y)"
[[ $(printf '%d' "$(xdotool getactivewindow 2>/dev/null)") != "$jot" ]] || fail "the jot took the keyboard"
sleep 0.5
import -window "$jot" "$shots/jot-panel-e2e.png" 2>/dev/null

# A click into the note gives it the keyboard and stops the clock.
xdotool mousemove $((X + 60)) $((Y + 20)) click 1
jot_has_keyboard() { [[ $(printf '%d' "$(xdotool getactivewindow 2>/dev/null)") == "$jot" ]]; }
wait_for 5 jot_has_keyboard || fail "a click did not give the jot the keyboard"
xdotool type --delay 40 "post office tomorrow 9am"
sleep 4
jot_window >/dev/null || fail "the jot closed while the user was writing"
import -window "$jot" "$shots/jot-panel-e2e-typed.png" 2>/dev/null
xdotool key Tab
# The toast that confirms the reminder does not cover the jot.
covering() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$app" 2>/dev/null); do
        [[ $w == "$jot" ]] && continue
        xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed 's/^/c_/')"
        ((c_X < X + 271 && X < c_X + c_WIDTH && c_Y < Y + 93 && Y < c_Y + c_HEIGHT)) && { echo "$w"; return 0; }
    done
    return 1
}
sleep 0.5
! covering >/dev/null || fail "a window of morvel covers the jot after Tab: $(covering)"
import -window "$jot" "$shots/jot-panel-e2e-reminder.png" 2>/dev/null
xdotool key Return
wait_for 5 jot_gone || fail "Return did not close the jot"
[[ $(column note stamps) == "post office tomorrow 9am" ]] || fail "the note was not stored: '$(column note stamps)'"
reminder=$(column reminderData stamps)
tomorrow=$(date -d tomorrow +%s)
expected=$(python3 -c "import json,sys; r=json.loads(sys.argv[1]); w=r.get('wallClock',{}); print(w.get('hour'), w.get('minute'), w.get('day'))" "$reminder" 2>/dev/null)
[[ $expected == "9 0 $(date -d @"$tomorrow" +%-d)" ]] || fail "the reminder is not tomorrow 9:00: $reminder"
# The keyboard went back to the program that had it.
back_in_xterm() { [[ $(printf '%d' "$(xdotool getactivewindow 2>/dev/null)") == "$typing" ]]; }
wait_for 5 back_in_xterm || fail "the keyboard did not go back to the xterm"

# Left alone, the next jot goes after its hold of 3 s and keeps the clip as it was.
before=$(captures)
wait_for 15 copied "water the plants" "$before" || fail "the second copy was not captured"
wait_for 5 jot_up || fail "the second copy brought no jot"
start=$SECONDS
wait_for 8 jot_gone || fail "the untouched jot did not go"
((SECONDS - start >= 2)) || fail "the untouched jot went too early"
[[ -z $(column note plants) ]] || fail "an untouched jot stored a note"

# "Set position…" in the Jot settings shows the panel for placing; Escape without a drag leaves
# the place as it was.
trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
pids+=($!)
wait_for 10 tray_icon "$app" >/dev/null || fail "no tray icon"
icon=$(tray_icon "$app")
open_menu || fail "the status menu did not open"
xdotool key Down Down Return
wait_for 10 settings_window >/dev/null || fail "Settings… did not open the settings window"
settings=$(settings_window)
xdotool mousemove --window "$settings" 100 117 click 1
sleep 0.5
xdotool mousemove --window "$settings" 652 261 click 1
wait_for 5 jot_up || fail "Set position… did not show the panel"
placing_has_keyboard() { [[ $(printf '%d' "$(xdotool getactivewindow 2>/dev/null)") == "$jot" ]]; }
wait_for 5 placing_has_keyboard || fail "the panel in placement mode does not hold the keyboard"
sleep 0.5
import -window "$jot" "$shots/jot-placement-e2e.png" 2>/dev/null
xdotool key Escape
wait_for 5 jot_gone || fail "Escape did not end placement mode"
! grep -q '"morvel.settings.jotCorner"' "$defaults" || fail "placement without a drag changed the place: $(cat "$defaults")"
xdotool windowclose "$settings" 2>/dev/null

# A drag by the background puts it, and the later jots, at a custom place.
before=$(captures)
wait_for 15 copied "renew passport" "$before" || fail "the third copy was not captured"
wait_for 5 jot_up || fail "the third copy brought no jot"
# A click on the background is no drag: the jot stays put and does not follow the pointer after it.
eval "$(xdotool getwindowgeometry --shell "$jot")"
at="$X $Y"
xdotool mousemove $((X + 200)) $((Y + 40)) click 1
sleep 0.3
xdotool mousemove_relative -- -150 120
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$jot")"
[[ "$X $Y" == "$at" ]] || { xdotool click 1; fail "a click on the jot's background left it following the pointer: at $X $Y, was $at"; }
xdotool mousemove $((X + 200)) $((Y + 40)) mousedown 1
sleep 0.3
for step in 1 2 3 4 5 6; do
    xdotool mousemove_relative --sync -- -50 40
    sleep 0.15
done
xdotool mouseup 1
custom() { grep -q '"morvel.settings.jotCorner": *"custom"' "$defaults"; }
wait_for 5 custom || fail "the drag did not store a custom place: $(cat "$defaults")"
eval "$(xdotool getwindowgeometry --shell "$jot")"
dragged_x=$X dragged_y=$Y
# A drag restarts the hold: the jot goes by itself.
wait_for 8 jot_gone || fail "the dragged jot did not go"
before=$(captures)
wait_for 15 copied "call the vet" "$before" || fail "the fourth copy was not captured"
wait_for 5 jot_up || fail "the fourth copy brought no jot"
eval "$(xdotool getwindowgeometry --shell "$jot")"
near "$X" "$dragged_x" && near "$Y" "$dragged_y" || fail "the next jot is not where the last was dragged ($X, $Y; $dragged_x, $dragged_y)"
wait_for 8 jot_gone || fail "the fourth jot did not go"

# The popup finds the first clip by its note and pastes it into the window the user came from.
pasted=$work/pasted.txt
"$target_program" plain "$pasted" >>"$work/out.log" 2>&1 &
pids+=($!)
wait_for 10 xdotool search --onlyvisible --name '^paste target$' >/dev/null || fail "no target window"
target=$(xdotool search --onlyvisible --name '^paste target$' | head -1)
xdotool windowactivate --sync "$target" 2>/dev/null
target_active() { [[ $(printf '%d' "$(xdotool getactivewindow 2>/dev/null)") == "$target" ]]; }
wait_for 5 target_active || fail "the target window is not active"
xdotool key ctrl+super+v
popup_has_keyboard() { [[ $(xdotool getactivewindow getwindowpid 2>/dev/null) == "$app" ]]; }
wait_for 5 popup_has_keyboard || fail "the hotkey did not open the popup"
xdotool type --delay 60 "post office"
xdotool key Return
holds() { [[ "$(cat "$pasted" 2>/dev/null)" == "$1" ]]; }
wait_for 5 holds "buy stamps" || fail "the popup did not find the clip by its note (got \"$(cat "$pasted" 2>/dev/null)\")"

# A note being typed outlives a killed Morvel: the next start offers that jot again with the note,
# and left alone it is stored on its clip.
before=$(captures)
wait_for 15 copied "draft that outlives a kill" "$before" || fail "the fifth copy was not captured"
wait_for 5 jot_up || fail "the fifth copy brought no jot"
eval "$(xdotool getwindowgeometry --shell "$jot")"
xdotool mousemove $((X + 60)) $((Y + 20)) click 1
wait_for 5 jot_has_keyboard || fail "a click did not give the fifth jot the keyboard"
xdotool type --delay 40 "half a thought"
kept() { grep -q '"morvel.jot.draft"' "$defaults"; }
# The defaults are written a moment after the first keystroke and again after the later ones: the
# whole note is kept once the last write is in.
kept_whole() {
    python3 -c 'import json,sys; d=json.load(open(sys.argv[1])).get("morvel.jot.draft") or {}; sys.exit(d.get("note") != "half a thought")' "$defaults" 2>/dev/null
}
wait_for 10 kept_whole || fail "the note being typed was not kept whole: $(cat "$defaults")"
kill -9 "$app"
wait "$app" 2>/dev/null
starts=$(grep -c 'hotkeys registered: ' "$log")
"$morvel" >>"$work/out.log" 2>&1 &
app=$!
pids+=($app)
started_again() { (($(grep -c 'hotkeys registered: ' "$log") > starts)); }
wait_for 15 started_again || fail "morvel did not start again"
wait_for 10 jot_up || fail "the jot with the kept note did not come back"
sleep 0.5
import -window "$jot" "$shots/jot-panel-e2e-recovered.png" 2>/dev/null
wait_for 8 jot_gone || fail "the recovered jot did not go by itself"
recovered_note_stored() { [[ $(column note "outlives a kill") == "half a thought" ]]; }
wait_for 3 recovered_note_stored || fail "the kept note was not stored: '$(column note "outlives a kill")'"
forgotten() { ! kept; }
wait_for 3 forgotten || fail "the note is still kept after its jot closed"

echo "e2e jot: ok"
