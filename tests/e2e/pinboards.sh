#!/usr/bin/env bash
# The Pinboards pane of the real morvel, worked as a user works it, on a private X server, window
# manager, tray and session bus: Settings… → Pinboards; + makes a pinboard, and the pane keeps
# drawing and answering (a pinboard row once looped in layout and froze the program); the new
# pinboard is saved at once, so a kill right after loses nothing; ✎ renames one in place; its grip
# dragged onto the first row moves it first; the bin deletes one after asking. Leaves pictures of
# the pane in <screens>/pinboards-*.png.
#   pinboards.sh <morvel> <screens folder>
set -uo pipefail
morvel=$1 screens=$2
for tool in Xvfb openbox trayer xdotool xprop dbus-launch import; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() { echo "FAIL: $*"; [[ -f $work/out.log ]] && tail -20 "$work/out.log"; exit 1; }

start_x_server 1280x800x24 || fail "Xvfb did not start"
start_window_manager || fail "no window manager"
trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
pids+=($!)
start_private_session
defaults=$home/.config/Morvel/defaults.json
echo '{"captureDiagnostics": true, "morvel.onboarding.state": "completed"}' >"$defaults"
mkdir -p "$screens"

# Settings… from the status menu, then the Pinboards section (the sixth of the sidebar).
open_pinboards() {
    open_menu || fail "the status menu did not open"
    xdotool key Down Down Return
    wait_for 10 settings_window >/dev/null || fail "Settings… opened no settings window"
    window=$(settings_window)
    click_in 100 177
    sleep 0.5
}
click_in() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
# The pane still draws and answers: a click on the sidebar's General row and back is drawn.
answers() {
    picture "$work/answer-1.png"
    click_in 100 27
    sleep 0.3
    picture "$work/answer-2.png"
    click_in 100 177
    sleep 0.3
    ! cmp -s "$work/answer-1.png" "$work/answer-2.png"
}
picture() { settled_picture "$window" "$1" 3 || true; }
# The stored pinboards, in order, one line.
boards() { grep -o '"morvel.pinboards": \[[^]]*\]' "$defaults" 2>/dev/null | sed 's/.*\[//; s/\]//'; }
holds() { [[ $(boards) == "$1" ]]; }
# Rows of the pane: 30 px tall, 6 px apart, the first centred at y 108; the grip at x 223, the
# rename button at 655, the bin at 687. + is at 689, 74.
row_y() { echo $((108 + 36 * $1)); }
add_pinboard() {
    click_in 689 74
    sleep 0.3
    xdotool type --delay 40 "$1"
    xdotool key Return
}
long='Recipes to try this winter when the evenings are long and the oven is warm'

start_with_tray
open_pinboards
picture "$screens/pinboards-none.png"

# The first pinboard: saved at once, and the pane goes on drawing and answering.
add_pinboard Groceries
wait_for 3 holds '"Groceries"' || fail "the new pinboard was not saved: $(boards)"
sleep 1
picture "$screens/pinboards-one.png"
answers || fail "the pane stopped drawing with one pinboard"
grep -q 'polish() loop' "$work/out.log" && fail "the pane loops in layout"

# Made just before a kill, a pinboard is kept.
add_pinboard Work
wait_for 3 holds '"Groceries","Work"' || fail "the second pinboard was not saved: $(boards)"
kill -KILL "$app"
wait_for 5 ended "$app" || fail "morvel did not end"
start_with_tray
open_pinboards
add_pinboard "$long"
wait_for 3 holds "\"Groceries\",\"Work\",\"$long\"" || fail "a pinboard was lost across the kill: $(boards)"
sleep 1
picture "$screens/pinboards-three.png"
answers || fail "the pane stopped drawing with three pinboards"

# Rename Work, the second row, in place.
click_in 655 "$(row_y 1)"
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 40 Office
picture "$screens/pinboards-renaming.png"
xdotool key Return
wait_for 3 holds "\"Groceries\",\"Office\",\"$long\"" || fail "the rename was not saved: $(boards)"

# The long one's grip dragged onto the first row: it goes first.
xdotool mousemove --window "$window" 223 "$(row_y 2)" mousedown 1
for y in $(seq "$(row_y 2)" -6 "$(row_y 0)"); do
    xdotool mousemove --window "$window" 226 "$y"
    sleep 0.03
done
sleep 0.3
xdotool mouseup 1
wait_for 3 holds "\"$long\",\"Groceries\",\"Office\"" || fail "the drag did not reorder: $(boards)"
sleep 0.5
picture "$screens/pinboards-reordered.png"

# The bin of Office, now the third row: it asks first (empty: Delete is the default), then it goes.
click_in 687 "$(row_y 2)"
wait_for 5 test -n "$(question_window)" || fail "deleting did not ask"
settled_picture "$(question_window)" "$screens/pinboards-delete-question.png" 3
xdotool windowactivate --sync "$(question_window)" key Return
wait_for 3 holds "\"$long\",\"Groceries\"" || fail "the pinboard was not deleted: $(boards)"
sleep 0.5
picture "$screens/pinboards-after-delete.png"
answers || fail "the pane stopped drawing after the edits"

kill -TERM "$app"
wait_for 20 ended "$app" || fail "morvel did not quit on SIGTERM"
holds "\"$long\",\"Groceries\"" || fail "the pinboards changed at quit: $(boards)"
echo "e2e pinboards: made, kept across a kill, renamed, reordered and deleted"
