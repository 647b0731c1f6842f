#!/usr/bin/env bash
# The popup panel of the real morvel: Ctrl+Super+V shows it above the window in front, with no
# task-bar entry, holding the keyboard; Escape hides it and the window the user came from is
# active again; resting the pointer at the top centre opens it; a click in another window closes
# it; a shortcut another program holds is reported as refused, and a notification tells the user
# which and where to pick another; quitting leaves no script errors.
# Leaves a screenshot of the open panel.
#   popup.sh <morvel> <hold_key> <screenshot.png>
set -uo pipefail
morvel=$1 holder=$2 screenshot=$3
[[ -n ${DISPLAY:-} ]] || { echo "e2e: no DISPLAY"; exit 77; }
command -v dunst >/dev/null || { echo "e2e: dunst is missing"; exit 77; }

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() { echo "FAIL: $*"; [[ -f $work/out.log ]] && cat "$work/out.log"; [[ -f ${log:-} ]] && cat "$log"; exit 1; }

if ! xdotool search --classname trayer >/dev/null 2>&1; then
    trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
    pids+=($!)
fi
start_private_session
# The desktop's notification server, and a record of what it is asked to show.
dunst -config /dev/null >/dev/null 2>&1 &
pids+=($!)
dbus-monitor --session "interface='org.freedesktop.Notifications',member='Notify'" >"$work/notify.log" 2>&1 &
pids+=($!)

# Another program holds Ctrl+Super+B before morvel starts.
coproc HOLD { exec "$holder" b ctrl super; }
pids+=("$HOLD_PID")
read -r -t 10 -u "${HOLD[0]}" held && [[ $held == held ]] || fail "the other program did not grab Ctrl+Super+B"

echo '{"captureDiagnostics": true, "morvel.onboarding.state": "completed"}' >"$home/.config/Morvel/defaults.json"
launch_morvel
grep -q 'hotkey pasteBoard Ctrl+Super+B refused (status 10)$' "$log" || fail "the taken shortcut was not reported"
grep -q 'hotkeys registered: openPopup=Ctrl+Super+V, quickEdit=Ctrl+Super+X, pasteBoard=Ctrl+Super+B (REFUSED), library=Ctrl+Super+L$' "$log" \
    || fail "the summary does not mark the taken shortcut"
wait_for 10 grep -q "Ctrl+Super+B (Paste Board) won't reach Morvel: another app is already using it. Pick another in Settings → Opening Morvel." \
    "$work/notify.log" || fail "no notification tells of the taken shortcut: $(grep -A8 Notify "$work/notify.log")"

# The window the user works in.
xmessage -name target -geometry 500x200+200+500 "the window in front" &
pids+=($!)
wait_for 10 xdotool search --onlyvisible --classname target >/dev/null || fail "no target window"
target=$(xdotool search --onlyvisible --classname target | head -1)
xdotool windowactivate --sync "$target"
active() { printf '%d' "$(xdotool getactivewindow 2>/dev/null)"; }
wait_for 5 test "$(active)" == "$target" || fail "the target window is not active"

# Our visible 760 by 340 window.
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

# Pressed as soon as the shortcut is taken: the popup shows once the history is open (pressed again,
# as a user would, if it has not come within 2 s).
shows_on_hotkey() { xdotool key ctrl+super+v; wait_for 2 found_popup; }
wait_for 10 shows_on_hotkey || fail "Ctrl+Super+V did not show the popup"
wait_for 5 test "$(active)" == "$panel" || fail "the popup does not hold the keyboard (panel $panel active $(active) focus $(xdotool getwindowfocus) stack $(xprop -root _NET_CLIENT_LIST_STACKING))"
states=$(xprop -id "$panel" _NET_WM_STATE)
[[ $states == *_NET_WM_STATE_SKIP_TASKBAR* ]] || fail "the popup has a task-bar entry: $states"
[[ $states == *_NET_WM_STATE_ABOVE* ]] || fail "the popup does not float: $states"
[[ $(xprop -id "$panel" _NET_WM_DESKTOP) == *4294967295* ]] || fail "the popup is not on every desktop"
# Stacked above the target: later in the bottom-to-top list.
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | cut -d'#' -f2)
above=$(awk -v p="$panel" -v t="$target" '{for (i = 1; i <= NF; i++) {if ($i + 0 == p) pp = i; if ($i + 0 == t) tt = i}} END {print (pp > tt) ? "yes" : "no"}' <<<"$stacking")
[[ $above == yes ]] || fail "the popup is not above the target window ($stacking)"
eval "$(xdotool getwindowgeometry --shell "$panel")"
screen_width=$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1]}')
((Y == 0 && X == (screen_width - 760) / 2)) || fail "the popup is at $X,$Y, not at the top centre"

xdotool key Escape
wait_for 5 no_popup || fail "Escape did not hide the popup"
wait_for 5 test "$(active)" == "$target" || fail "the window the user came from is not active again"

# The pointer resting at the top centre, moved as a mouse moves it.
xdotool mousemove $((screen_width / 2)) 400
sleep 0.2
xdotool mousemove_relative -- 0 -395
wait_for 5 popup >/dev/null || fail "resting at the top centre did not open the popup"
xdotool mousemove_relative -- 0 500
xdotool key Escape
wait_for 5 no_popup || fail "Escape did not hide the hovered popup"

# The same with an absolute move: xdotool warps the pointer, as a virtual machine's tools do.
xdotool mousemove $((screen_width / 2)) 400
sleep 0.2
xdotool mousemove $((screen_width / 2)) 5
wait_for 5 popup >/dev/null || fail "an absolute move to the top centre did not open the popup"
xdotool mousemove $((screen_width / 2)) 500
xdotool key Escape
wait_for 5 no_popup || fail "Escape did not hide the popup opened by an absolute move"

# A click in another window closes it.
# (Pressed again if a press right after Escape is lost: seen once under a loaded machine, cause not
# found yet.)
wait_for 10 shows_on_hotkey || fail "the popup did not open again"
# By now the store is open and the popup view has joined the panel.
import -window root "$screenshot" 2>/dev/null || echo "note: no screenshot (ImageMagick import failed)"
eval "$(xdotool getwindowgeometry --shell "$target")"
xdotool mousemove $((X + 50)) $((Y + 50)) click 1
wait_for 5 no_popup || fail "a click in another window did not close the popup"

# Quitting leaves no script errors behind: the view's items go before what their bindings read.
kill -TERM "$app"
wait_for 20 ended "$app" || fail "morvel did not quit on SIGTERM"
if grep -q 'TypeError' "$work/out.log"; then
    fail "errors while quitting: $(grep 'TypeError' "$work/out.log" | sort | uniq -c | sort -rn | head -5)"
fi

echo "e2e popup: ok"
