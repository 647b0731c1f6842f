#!/usr/bin/env bash
# The library window of the real morvel, on a private X server, window manager, tray and session
# bus: a history copied with xclip (texts, a long one, right-to-left text, a link, a colour, a
# picture), four of its clips on a pinboard. Ctrl+Super+L opens the library as an ordinary window
# with a task-bar entry; the tray menu's "Open Library" brings it back after it was closed, where it
# was and as large; Ctrl+,
# there opens the settings and Ctrl+W closes them; the toolbar switches board and list; a click on a row shows its inspector, and the row's menu renames
# its tag in the store, and the popup's search finds the clip by its new tag; the pinboard's row
# filters the clips, Shift+arrows select three, Delete asks and deletes them, and the store no longer
# holds them. Ctrl+Super+X opens quick edit on the clipboard's text, and the edited text, copied, is
# on the clipboard and in the store, and pastes into the text field the user came from. Leaves
# screenshots of the board, the list, the inspector, the large preview and quick edit.
#   library.sh <morvel> <screenshot folder> <paste-target>
set -uo pipefail
morvel=$1 shots=$2 target_program=$3
for tool in Xvfb openbox trayer xclip xdotool xprop sqlite3 dbus-launch import convert; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() { echo "FAIL: $*"; [[ -f $work/out.log ]] && tail -30 "$work/out.log"; [[ -f ${log:-} ]] && tail -20 "$log"; exit 1; }

start_x_server 1280x800x24 || fail "Xvfb did not start"
start_window_manager || fail "no window manager"
trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
pids+=($!)
wait_for 10 xdotool search --classname trayer >/dev/null || fail "no tray host"
start_private_session

echo '{"captureDiagnostics": true, "morvel.pinboards": ["Work"]}' >"$home/.config/Morvel/defaults.json"
start() {
    local bridges
    bridges=$(grep -cs '  bridge: ' "$log")
    launch_morvel
    wait_for 15 capturing "$log" "$bridges" || fail "morvel does not capture"
}
stop() {
    kill -TERM "$app"
    wait "$app"
    [[ $? == 0 ]] || fail "SIGTERM ended morvel with an error"
}
count() { local n; n=$(sqlite3 "file:$store?mode=ro" "SELECT count(*) FROM ClipRecord $1" 2>/dev/null); echo "${n:-0}"; }
holds() { (($(count "WHERE CAST(contentData AS TEXT) LIKE '%$1%'") > 0)); }

start
grep -q 'library=Ctrl+Super+L$' "$log" || fail "the library's shortcut was not taken: $(grep 'hotkeys registered' "$log")"

# The window the user works in: a text field, whatever it holds is in $pasted.
pasted=$work/pasted.txt
"$target_program" plain "$pasted" >>"$work/out.log" 2>&1 &
pids+=($!)
wait_for 10 xdotool search --onlyvisible --name '^paste target$' >/dev/null || fail "no window to work in"
editor=$(xdotool search --onlyvisible --name '^paste target$' | head -1)
xdotool windowactivate --sync "$editor"
field_holds() { [[ "$(cat "$pasted" 2>/dev/null)" == "$1" ]]; }

# The history, oldest first.
texts=(
    "Work: quarterly numbers due Friday"
    "Work: call the printer about the proofs"
    "Work: the invoice for March, 2,400 EUR"
    "Work: book the room for Tuesday"
    "https://example.org/articles/clipboard-history"
    "#3366ff"
    "مرحبا بالعالم — نص من اليمين إلى اليسار"
    "$(printf 'A longer note that goes on for a while.\nIt has several lines,\nso that its card is taller than the others\nand the board has columns of different heights.\nThe end.')"
    "ssh deploy@build-01.internal 'systemctl restart web'"
    "Shopping: eggs, flour, butter"
)
captures() { grep -c 'captured on first read' "$log" 2>/dev/null; }
captured_more_than() { (($(captures) > $1)); }
for text in "${texts[@]}"; do
    before=$(captures)
    printf '%s' "$text" | xclip -selection clipboard
    wait_for 15 captured_more_than "$before" || fail "\"${text:0:20}\" was not captured"
done
convert -size 320x200 gradient:'#2a6fdb-#f59e0b' "$work/picture.png"
before=$(captures)
xclip -selection clipboard -t image/png -i "$work/picture.png"
wait_for 15 captured_more_than "$before" || fail "the picture was not captured"
stop
holds "Shopping: eggs" || fail "the history was not saved"
# The four "Work:" clips go on the pinboard.
sqlite3 "$store" "UPDATE ClipRecord SET pinboardName = 'Work' WHERE CAST(contentData AS TEXT) LIKE '%Work: %'" \
    || fail "the pinboard could not be set"
total=$(count "")
start

library() { xdotool search --onlyvisible --name '^Morvel Library$' 2>/dev/null | head -1; }
found_library() { window=$(library); [[ -n $window ]]; }
opens_on_hotkey() { xdotool key ctrl+super+l; wait_for 3 found_library; }
wait_for 10 opens_on_hotkey || fail "Ctrl+Super+L did not open the library"
states=$(xprop -id "$window" _NET_WM_STATE)
[[ $states != *_NET_WM_STATE_SKIP_TASKBAR* ]] || fail "the library has no task-bar entry: $states"
active() { printf '%d' "$(xdotool getactivewindow 2>/dev/null)"; }
# Conditions for wait_for, which runs them again and again (a "$(...)" in its arguments is read once).
is_active() { [[ $(active) == "$1" ]]; }
wait_for 5 is_active "$window" || fail "the library is not the active window"

# Moved and resized, closed, and back from the tray menu's first item: the same window, where the
# user left it and as large.
xdotool windowsize --sync "$window" 1000 650
xdotool windowmove --sync "$window" 130 90
sleep 0.5
first=$window
placed=$(xdotool getwindowgeometry "$window" | tail -2)
xdotool windowactivate --sync "$window" key alt+F4
no_library() { [[ -z $(library) ]]; }
wait_for 5 no_library || fail "the library did not close"
kill -0 "$app" || fail "closing the library ended morvel"
wait_for 10 tray_icon "$app" >/dev/null || fail "no tray icon"
icon=$(tray_icon "$app")
from_menu() {
    eval "$(xdotool getwindowgeometry --shell "$icon")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
    sleep 0.5
    xdotool key Down Return
    wait_for 3 found_library
}
wait_for 15 from_menu || fail "Open Library in the tray menu did not open the library"
wait_for 5 is_active "$window" || fail "the library is not active after the tray menu"
[[ $window == "$first" ]] || fail "the library came back as another window"
[[ $(xdotool getwindowgeometry "$window" | tail -2) == "$placed" ]] \
    || fail "the library came back elsewhere: $(xdotool getwindowgeometry "$window" | tail -2) after $placed"

# Ctrl+, in the library opens the settings; Ctrl+W there closes the settings and leaves the library.
# The settings window (not a small helper window of ours with the same name).
settings() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$app" --name '^Settings$' 2>/dev/null); do
        xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 7[0-9][0-9]x' && { echo "$w"; return 0; }
    done
}
has_settings() { test -n "$(settings)"; }
no_settings() { ! has_settings; }
xdotool windowactivate --sync "$window" key ctrl+comma
wait_for 5 has_settings || fail "Ctrl+, in the library did not open the settings"
xdotool windowactivate --sync "$(settings)" key ctrl+w
wait_for 5 no_settings || fail "Ctrl+W did not close the settings"
[[ -n $(library) ]] || fail "Ctrl+W in the settings closed the library too"
xdotool windowactivate --sync "$window"

# Places in the window, as the toolbar and sidebar lay themselves out.
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r board_x list_x < <(awk -v w="$WIDTH" 'BEGIN {
    d = w - 201; s = 0.28 * d; if (s < 140) s = 140; if (s > 240) s = 240
    right = w - 12 - s - 12; left = right - 132; printf "%d %d\n", left + 15, left + 45 }')
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.4; }
shot() { import -window root "$shots/$1" 2>/dev/null || echo "note: no screenshot $1"; }

click "$board_x" 24
shot library-board.png
click "$list_x" 24
shot library-list.png

# The second row (below the picture) in the inspector, then its tag renamed through its menu.
row_y=153
click 420 "$row_y"
shot library-inspector.png
# The pane's Large preview button (the second from its trailing end), and back.
large_x=$((WIDTH - 49)) large_y=68
click "$large_x" "$large_y"
shot library-large-preview.png
click "$large_x" "$large_y"
tag_of() { sqlite3 "file:$store?mode=ro" "SELECT smartTag FROM ClipRecord WHERE CAST(contentData AS TEXT) LIKE '%$1%'"; }
shown_windows() { xdotool search --all --onlyvisible --pid "$app" 2>/dev/null | wc -l; }
before=$(shown_windows)
more_windows() { (($(shown_windows) > before)); }
xdotool mousemove --window "$window" 420 "$row_y" click 3
wait_for 5 more_windows || fail "a right click on a row showed no menu"
sleep 0.2
# Copy, Paste, Add Note…, Remind me, Rename Tag…
xdotool key Down Down Down Down Down Return
prompt() { [[ $(xdotool getactivewindow getwindowpid 2>/dev/null) == "$app" ]] && [[ $(active) != "$window" ]]; }
wait_for 5 prompt || fail "the clip menu's tag item did not ask for a name"
xdotool key ctrl+a
xdotool type --delay 20 "Groceries"
xdotool key Return
renamed() { [[ $(tag_of "Shopping: eggs") == Groceries ]]; }
wait_for 5 renamed || fail "the tag was not renamed: $(tag_of "Shopping: eggs")"
wait_for 5 is_active "$window" || fail "the library is not active after the prompt"

# The popup, over the text field, finds the clip by its new tag and pastes it there.
popup() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$app" 2>/dev/null); do
        xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 760x340' && { echo "$w"; return 0; }
    done
    return 1
}
xdotool windowactivate --sync "$editor"
wait_for 5 is_active "$editor" || fail "the text field's window is not active"
opens_popup() { xdotool key ctrl+super+v; wait_for 3 popup >/dev/null; }
wait_for 10 opens_popup || fail "Ctrl+Super+V did not open the popup"
sleep 0.5
xdotool type --delay 40 Groceries
sleep 0.5
xdotool key Return
wait_for 5 field_holds "Shopping: eggs, flour, butter" \
    || fail "the popup's search for the new tag pasted \"$(cat "$pasted" 2>/dev/null)\""
xdotool windowactivate --sync "$window"
wait_for 5 is_active "$window" || fail "the library is not active again"

# The pinboard's row: under All, the Types (Links, Colors, Images, Text) and the Pinboards title.
click 100 218
xdotool key Down shift+Down shift+Down Delete
sleep 1
confirmation() { [[ $(xdotool getactivewindow getwindowpid 2>/dev/null) == "$app" ]] \
    && [[ $(active) != "$window" ]]; }
wait_for 5 confirmation || fail "deleting three clips did not ask first"
xdotool key Return
gone() { (($(count "") == total - 3)); }
wait_for 5 gone || fail "the store holds $(count "") clips, not $((total - 3))"
for text in "Work: book the room" "Work: the invoice" "Work: call the printer"; do
    holds "$text" && fail "\"$text\" is still in the store"
done
holds "Work: quarterly numbers" || fail "the fourth clip of the pinboard went too"
holds "Shopping: eggs" || fail "a clip off the pinboard went"
shot library-after-delete.png

# Quick edit: Ctrl+Super+X over the window the user works in opens it on the clipboard's text and
# takes the keyboard; the text typed on, copied with Ctrl+Return, is on the clipboard and in the
# history, and the window the user came from has the keyboard again and takes the paste.
xdotool windowactivate --sync "$editor"
wait_for 5 is_active "$editor" || fail "the window in front is not active"
before=$(captures)
printf '%s' "Thanks for the proofs" | xclip -selection clipboard
wait_for 15 captured_more_than "$before" || fail "the text for quick edit was not captured"
quick_edit() { xdotool search --onlyvisible --name '^Quick Edit$' 2>/dev/null | head -1; }
found_quick_edit() { quick=$(quick_edit); [[ -n $quick ]]; }
opens_quick_edit() { xdotool key ctrl+super+x; wait_for 3 found_quick_edit; }
wait_for 10 opens_quick_edit || fail "Ctrl+Super+X did not open quick edit"
wait_for 5 is_active "$quick" || fail "quick edit does not hold the keyboard"
sleep 0.5
xdotool type --delay 30 " - see you Monday"
shot quick-edit.png
xdotool key ctrl+Return
no_quick_edit() { [[ -z $(quick_edit) ]]; }
wait_for 5 no_quick_edit || fail "Copy did not close quick edit"
edited="Thanks for the proofs - see you Monday"
[[ $(xclip -o -selection clipboard) == "$edited" ]] || fail "the clipboard holds \"$(xclip -o -selection clipboard)\""
wait_for 5 holds "$edited" || fail "the edited text is not in the history"
wait_for 5 is_active "$editor" || fail "the keyboard did not go back to the window in front"
xdotool key ctrl+a ctrl+v
wait_for 5 field_holds "$edited" || fail "the text field holds \"$(cat "$pasted" 2>/dev/null)\" after the paste"

echo "e2e library: ok"
