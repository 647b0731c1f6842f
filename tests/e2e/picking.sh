#!/usr/bin/env bash
# Picking in the popup of the real morvel, on a private X server, window manager and session bus:
# three texts copied with xclip; the hotkey, a search and
# Return paste the match into the window the user came from; a card dragged onto that window is
# pasted there; Shift and a click paste an HTML
# clip as plain text; a pinboard pill filters the strip (Ctrl+1 pastes its first clip); the card
# menu deletes a clip; Escape closes the popup and the window the user came from is active again.
#   picking.sh <morvel> <paste-target> <offer>
set -uo pipefail
morvel=$1 target_program=$2 offer=$3
for tool in Xvfb openbox xclip xdotool sqlite3 dbus-launch import; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() { echo "FAIL: $*"; [[ -f $work/out.log ]] && tail -20 "$work/out.log"; [[ -f ${log:-} ]] && tail -20 "$log"; exit 1; }

# A desktop of our own.
start_x_server 1600x900x24 || fail "Xvfb did not start"
start_window_manager || fail "no window manager"
start_private_session
# The dark skin, where the pills stand out from the background for finding them on the screen.
echo '{"captureDiagnostics": true, "morvel.settings.skin": "dark"}' >"$home/.config/Morvel/defaults.json"
launch_morvel

# The window the user works in; whatever its field holds is in $pasted.
pasted=$work/pasted.txt
"$target_program" plain "$pasted" >>"$work/out.log" 2>&1 &
pids+=($!)
wait_for 10 xdotool search --onlyvisible --name '^paste target$' >/dev/null || fail "no target window"
target=$(xdotool search --onlyvisible --name '^paste target$' | head -1)
active() { printf '%d' "$(xdotool getactivewindow 2>/dev/null)"; }
# Conditions for wait_for, which runs them again and again (a "$(...)" in its arguments would be
# read only once).
is_active() { [[ "$(active)" == "$1" ]]; }
captured_more_than() { (($(captures) > $1)); }
clips_are() { [[ "$(clips "$1")" == "$2" ]]; }
pills_at_least() { (($(pill_centres | wc -l) >= $1)); }
focus_target() {
    xdotool windowactivate --sync "$target" 2>/dev/null
    wait_for 5 is_active "$target" || fail "the target window is not active"
}
focus_target
holds() { [[ "$(cat "$pasted" 2>/dev/null)" == "$1" ]]; }
captures() { grep -c 'captured on first read' "$log" 2>/dev/null; }
clips() { sqlite3 "file:$store?mode=ro" "SELECT count(*) FROM ClipRecord WHERE CAST(contentData AS TEXT) LIKE '%$1%'" 2>/dev/null; }
# The newest clip holds the text (a picked clip moves to the front a moment after the pick).
newest_is() {
    sqlite3 "file:$store?mode=ro" "SELECT CAST(contentData AS TEXT) FROM ClipRecord ORDER BY timestamp DESC LIMIT 1" 2>/dev/null | grep -q "$1"
}

# Three copies; the first is made again until the watcher, which starts a moment after the
# hotkeys, has seen one.
copied() { printf '%s' "$1" | xclip -selection clipboard -i; wait_for 2 captured_more_than "$2"; }
before=$(captures)
wait_for 15 copied "alpha apple" "$before" || fail "the copy of \"alpha apple\" was not captured"
for text in "beta banana" "gamma grape"; do
    before=$(captures)
    printf '%s' "$text" | xclip -selection clipboard -i
    wait_for 10 captured_more_than "$before" || fail "the copy of \"$text\" was not captured"
done

# Our visible popup, 760 by 340, and where things are on it.
popup() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$app" 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 760x340' && { echo "$w"; return 0; }
    done
    return 1
}
no_popup() { ! popup >/dev/null; }
# Sets $panel to the popup once it is there (a window going away while it is looked for fails one look).
found_popup() { panel=$(popup); }
open_popup() {
    xdotool key ctrl+super+v
    wait_for 5 found_popup || fail "Ctrl+Super+V did not show the popup"
    wait_for 5 is_active "$panel" || fail "the popup does not hold the keyboard"
    eval "$(xdotool getwindowgeometry --shell "$panel")"
    px=$X py=$Y
}
# A menu of ours: a window of morvel's narrower than the popup and taller than the tray icon.
menu_open() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$app" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed 's/^/m_/')"
        ((m_WIDTH > 80 && m_WIDTH < 500 && m_HEIGHT > 100)) && return 0
    done
    return 1
}
# A dialog of ours has the keyboard.
dialog_active() {
    local w
    w=$(active)
    [[ $w != "$panel" ]] && [[ $(xdotool getwindowpid "$w" 2>/dev/null) == "$app" ]]
}
# The n-th card from the left (1 first): its centre on the screen.
card() { echo $((px + 12 + ($1 - 1) * 162 + 75)) $((py + 190)); }
# The pills from the left, as the x of their centres in the panel, found on the screen where the
# row is not the background.
pill_centres() {
    import -window root -crop 760x1+"$px"+$((py + 90)) "$work/row.txt" 2>/dev/null
    awk -F'[ ,:()]+' 'NR > 1 { x = $1; bright = ($4 + $5 + $6 > 40);
        if (bright && !on) { start = x; on = 1 }
        if (!bright && on) { if (x - start > 20) print int((start + x) / 2); on = 0 } }' "$work/row.txt"
}

# A search and Return paste the match into the window the user came from.
open_popup
xdotool type --delay 40 banana
xdotool key Return
wait_for 5 holds "beta banana" || fail "Return did not paste the search's match (got \"$(cat "$pasted")\")"
wait_for 5 is_active "$target" || fail "the window the user came from is not active after the paste"
wait_for 5 newest_is "beta banana" || fail "the pasted clip did not move to the front"

# A text card dragged out of the popup onto the window the user works in is pasted there once
# dropped (the drag itself carries nothing the window takes). The window first moves out from
# under the popup.
xdotool key ctrl+a Delete
wait_for 5 holds "" || fail "the target did not clear"
xdotool windowmove --sync "$target" 300 500
open_popup
xdotool key ctrl+a
xdotool type --delay 40 grape
read -r x y < <(card 1)
xdotool mousemove "$x" "$y" mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove "$x" $((y + step * 60))
    sleep 0.1
done
xdotool mousemove 500 600
sleep 0.3
xdotool mouseup 1
wait_for 5 holds "gamma grape" || fail "the dragged card was not pasted where it was dropped (got \"$(cat "$pasted")\")"
grep -q 'drag ended: clips=1 delivery=paste op=0 cancelled=false target=' "$log" || fail "the drag's end was not logged"
wait_for 5 is_active "$target" || fail "the window dropped on is not active after the paste"

# An HTML clip picked with Shift held is pasted as plain text.
xdotool key ctrl+a Delete
wait_for 5 holds "" || fail "the target did not clear"
printf 'bold words' >"$work/bold.txt"
printf '<b>bold</b> words' >"$work/bold.html"
before=$(captures)
"$offer" text/plain="$work/bold.txt" text/html="$work/bold.html" >>"$work/out.log" 2>&1 &
pids+=($!)
wait_for 10 captured_more_than "$before" || fail "the HTML copy was not captured"
open_popup
# The search of a minute ago is still there: its clear button.
xdotool mousemove $((px + 557)) $((py + 47)) click 1
read -r x y < <(card 1)
xdotool mousemove "$x" "$y"
xdotool keydown shift click 1 keyup shift
wait_for 5 holds "bold words" || fail "the Shift-pick did not paste (got \"$(cat "$pasted")\")"
targets=$(xclip -selection clipboard -o -t TARGETS 2>/dev/null)
[[ $targets != *text/html* ]] || fail "the Shift-pick put rich text on the clipboard: $targets"
grep -q 'text/plain\|UTF8_STRING' <<<"$targets" || fail "the Shift-pick put no text on the clipboard: $targets"

# A pinboard through the card menu (keys: Add to Pinboard, then its New Pinboard…; the keys
# pass over disabled entries), on the oldest clip; its pill filters the strip.
focus_target
xdotool key ctrl+a Delete
open_popup
# The right click comes at once: a menu opened in the popup's first moments hears its keys too.
read -r x y < <(card 4)
xdotool mousemove "$x" "$y" click 3
wait_for 5 menu_open || fail "the card menu did not open"
xdotool key --delay 60 Down Down Down Down Down Down Down Down Right Return
wait_for 5 dialog_active || fail "the name prompt did not open"
xdotool type --delay 40 Work
xdotool key Return
wait_for 5 popup >/dev/null || fail "the popup closed with the pinboard prompt"
wait_for 5 pills_at_least 4 || fail "the pinboard's pill did not appear ($(pill_centres | tr '\n' ' '))"
work_pill=$(pill_centres | sed -n 3p)
xdotool mousemove $((px + work_pill)) $((py + 90)) click 1
xdotool key ctrl+1
wait_for 5 holds "alpha apple" || fail "the pinboard pill did not filter the strip (Ctrl+1 pasted \"$(cat "$pasted")\")"

# The card menu deletes (Delete is its last entry).
[[ $(clips "alpha apple") == 1 ]] || fail "the clip to delete is not in the store"
open_popup
read -r x y < <(card 1)
xdotool mousemove "$x" "$y" click 3
wait_for 5 menu_open || fail "the card menu did not open"
xdotool key --delay 60 Up Return
wait_for 5 clips_are "alpha apple" 0 || fail "the card menu did not delete the clip"
wait_for 2 popup >/dev/null || fail "deleting from the card menu closed the popup"

# Escape closes; the window the user came from is active again.
xdotool key Escape
wait_for 5 no_popup || fail "Escape did not close the popup"
wait_for 5 is_active "$target" || fail "the window the user came from is not active again"

echo "e2e picking: ok"
