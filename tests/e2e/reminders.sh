#!/usr/bin/env bash
# A reminder set from the sheet of the real morvel, on a private X server, window manager and session
# bus: a copied text, its card menu's Remind me > Pick a time…, a note and a time typed a minute or
# two ahead, today picked with the arrow keys, Return; the clip's card wears the reminder badge; the
# reminder card comes down at that time and the clip's record says it was shown. Screenshots of the
# sheet, the badge and the card go to $2.
#   reminders.sh <morvel> <screenshot folder>
set -uo pipefail
morvel=$1 shots=$2
for tool in Xvfb openbox xclip xdotool xwininfo sqlite3 dbus-launch import; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done
# Near midnight the minute ahead is tomorrow, which the steps below do not pick.
(($(date +%-H) == 23 && $(date +%-M) >= 55)) && { echo "e2e: too close to midnight"; exit 77; }

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() { echo "FAIL: $*"; [[ -f $work/out.log ]] && tail -20 "$work/out.log"; [[ -f ${log:-} ]] && tail -20 "$log"; exit 1; }

start_x_server 1600x900x24 || fail "Xvfb did not start"
start_window_manager || fail "no window manager"
start_private_session
echo '{"captureDiagnostics": true, "morvel.onboarding.state": "completed"}' >"$home/.config/Morvel/defaults.json"
launch_morvel

captures() { grep -c 'captured on first read' "$log" 2>/dev/null; }
captured_more_than() { (($(captures) > $1)); }
copied() { printf '%s' "$1" | xclip -selection clipboard -i; wait_for 2 captured_more_than "$2"; }
before=$(captures)
wait_for 15 copied "call the plumber" "$before" || fail "the copy was not captured"

# Windows of morvel's that are on the screen, by their size: the popup 760x340, the sheet 540 wide,
# the card 440 wide at the top.
window_sized() { # width pattern
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$app" 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        xdotool getwindowgeometry "$w" 2>/dev/null | grep -Eq "Geometry: $1" && { echo "$w"; return 0; }
    done
    return 1
}
found() { eval "$1=\$(window_sized '$2')"; }
menus_open() { # at least this many; after 17:00 the Remind me submenu holds four entries, under 100 high
    local w n=0
    for w in $(xdotool search --all --onlyvisible --pid "$app" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed 's/^/m_/')"
        ((m_WIDTH > 80 && m_WIDTH < 500 && m_HEIGHT > 60)) && ((n++))
    done
    ((n >= $1))
}
stored() { sqlite3 "file:$store?mode=ro" "SELECT CAST(reminderData AS TEXT) FROM ClipRecord WHERE CAST(contentData AS TEXT) LIKE '%plumber%'" 2>/dev/null; }
has_reminder() { [[ $(stored) == *fireAt* ]]; }
was_shown() { [[ $(stored) == *'"shownCount":1'* ]]; }

# The card menu of the clip: Copy, Preview, Open in All Clips, Select, Add Note…, Remind me;
# Up from the first time wraps to the submenu's last entry, Pick a time….
xdotool key ctrl+super+v
wait_for 5 found panel '760x340' || fail "the popup did not open"
eval "$(xdotool getwindowgeometry --shell "$panel")"
# The right click comes at once: a menu opened in the popup's first moments hears its keys too.
xdotool mousemove $((X + 12 + 75)) $((Y + 190)) click 3
wait_for 5 menus_open 1 || fail "the card menu did not open"
xdotool key --delay 80 Down Down Down Down Down Down Right
wait_for 5 menus_open 2 || fail "Remind me did not open its submenu"
xdotool key --delay 80 Up Return
wait_for 5 found sheet '540x[0-9]+' || fail "Pick a time… did not open the sheet"
sheet_has_keyboard() { [[ $(printf '%d' "$(xdotool getactivewindow 2>/dev/null)") == "$sheet" ]]; }
wait_for 5 sheet_has_keyboard || fail "the sheet does not hold the keyboard"
import -window "$sheet" "$shots/reminder-sheet-e2e.png" 2>/dev/null

# The note, then (Tab) the time: the first whole minute at least 90 s away; then (Tab) the grid,
# whose Left goes from tomorrow morning to today; Return sets it.
fire=$(( ($(date +%s) + 90 + 59) / 60 * 60 ))
xdotool type --delay 30 "ring back"
xdotool key Tab
xdotool type --delay 30 "$(date -d "@$fire" +%H:%M)"
xdotool key Tab Left
import -window "$sheet" "$shots/reminder-sheet-e2e-typed.png" 2>/dev/null
xdotool key Return
sheet_gone() { ! window_sized '540x[0-9]+' >/dev/null; }
wait_for 5 sheet_gone || fail "Return did not set the reminder (the sheet is still open)"
wait_for 5 has_reminder || fail "no reminder stored: $(stored)"
[[ $(sqlite3 "file:$store?mode=ro" "SELECT note FROM ClipRecord WHERE CAST(contentData AS TEXT) LIKE '%plumber%'" 2>/dev/null) == "ring back" ]] ||
    fail "the note was not stored"

# The clip's card in the popup wears the reminder's badge.
xdotool key ctrl+super+v
wait_for 5 found panel '760x340' || fail "the popup did not open again"
sleep 0.5
import -window "$panel" "$shots/reminder-badge-e2e.png" 2>/dev/null
xdotool key Escape
popup_gone() { ! window_sized '760x340' >/dev/null; }
wait_for 5 popup_gone || fail "Escape did not close the popup"

# The card comes down at the fire time; the pointer moves now and then, so the person counts as
# at the computer (idle under two minutes).
card_up() { found card '440x[0-9]+'; }
early=1
while (($(date +%s) < fire + 20)); do
    if card_up; then
        (($(date +%s) >= fire)) || fail "the card came before its time"
        early=0
        break
    fi
    xdotool mousemove_relative 1 0
    sleep 0.5
done
((early == 0)) || fail "no reminder card by 20 s after the fire time"
# It slides down into place over 0.3 s.
card_at_top() {
    eval "$(xdotool getwindowgeometry --shell "$card")"
    ((Y == 0))
}
wait_for 2 card_at_top || fail "the card does not hang from the top of the screen (y $Y)"
wait_for 5 was_shown || fail "the record does not say the reminder was shown: $(stored)"
sleep 0.5
import -window "$card" "$shots/reminder-card-e2e.png" 2>/dev/null
grep -q 'reminders: card for 1' "$log" || fail "no capture-log line for the card"

# A reminder that falls due while morvel is not running comes on the card at its next start: quit,
# make the clip's reminder one that fell due a minute ago and was never shown, start again.
kill -TERM "$app"
wait_for 20 ended "$app" || fail "morvel did not quit on SIGTERM"
cards_before=$(grep -c 'reminders: card for 1' "$log")
since2001=$(($(date +%s) - 978307200 - 60))
sqlite3 "$store" "UPDATE ClipRecord SET reminderData = CAST(json_remove(json_set(CAST(reminderData AS TEXT),
    '\$.fireAt', $since2001, '\$.state', 'scheduled', '\$.shownCount', 0), '\$.wallClock', '\$.lastShownAt') AS BLOB)
    WHERE CAST(contentData AS TEXT) LIKE '%plumber%'" || fail "could not rewrite the reminder"
[[ $(stored) == *'"shownCount":0'* ]] || fail "the rewritten reminder reads back as $(stored)"
launch_morvel
card_again() { (($(grep -c 'reminders: card for 1' "$log") > cards_before)); }
wait_for 20 card_again || fail "the reminder due while morvel was closed did not come at its start"
wait_for 5 card_up || fail "no card on the screen after the start"
wait_for 5 was_shown || fail "the record does not say the overdue reminder was shown: $(stored)"

echo "e2e reminders: ok"
