#!/usr/bin/env bash
# The settings window of the real morvel: "Settings…" in the status menu opens it; choosing the Dark
# skin there stores it and brings the popup down in it at once, the window moving out of its way,
# and after a restart the popup is still dark; the window cannot be minimised; "Check for Updates…" opens the update window. A smaller history trims the history at
# once, and a new shortcut for the popup opens it at once while the old one no longer does; both
# still hold after a restart. Leaves a picture of every pane in <screens>/settings-<pane>.png and of
# the update window in <screens>/update-window.png.
#   settings.sh <morvel> <screens folder>
set -uo pipefail
morvel=$1 screens=$2
[[ -n ${DISPLAY:-} ]] || { echo "e2e: no DISPLAY"; exit 77; }
for tool in xclip sqlite3; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() { echo "FAIL: $*"; [[ -f $work/out.log ]] && cat "$work/out.log"; exit 1; }

if ! xdotool search --classname trayer >/dev/null 2>&1; then
    trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
    pids+=($!)
    wait_for 10 xdotool search --classname trayer >/dev/null 2>&1
fi
start_private_session
defaults=$home/.config/Morvel/defaults.json
echo '{"morvel.onboarding.state": "completed", "captureDiagnostics": true}' >"$defaults"

quit_morvel() {
    kill -TERM "$app"
    wait_for 20 ended "$app" || fail "morvel did not quit"
}
# Our window titled Settings (not a small helper window of ours).
settings_window() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        [[ $(xdotool getwindowname "$w" 2>/dev/null) == Settings ]] || continue
        xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 7[0-9][0-9]x' && { echo "$w"; return 0; }
    done
    return 1
}
popup() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$app" 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 760x340' && { echo "$w"; return 0; }
    done
    return 1
}
# How bright the popup is, 0 (black) to 1 (white).
brightness() { import -window "$1" "$work/popup.png" 2>/dev/null && convert "$work/popup.png" -colorspace Gray -format '%[fx:mean]' info:; }
# Clicks at x, y inside window $1.
click_in() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# The sidebar's rows: 12 px from the top, 30 px each.
section_y() { echo $((12 + 30 * $1 + 15)); }

start_with_tray
xdotool key ctrl+super+v
wait_for 10 popup >/dev/null || fail "the popup did not show"
glass=$(brightness "$(popup)")
[[ -n $glass ]] || fail "no picture of the popup"
xdotool key Escape
no_popup() { ! popup >/dev/null; }
wait_for 5 no_popup || fail "Escape did not hide the popup"

# "Settings…" is the status menu's second item that can be chosen, after "Open Library".
open_menu || fail "the status menu did not open"
xdotool key Down Down Return
windows() { for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    echo "$w '$(xdotool getwindowname "$w")' $(xdotool getwindowgeometry "$w" | grep Geometry)"; done; }
wait_for 10 settings_window >/dev/null || fail "Settings… did not open the settings window: $(windows)"
window=$(settings_window)
eval "$(xdotool getwindowgeometry --shell "$window")"
((WIDTH == 720 && HEIGHT == 520)) || fail "the settings window is ${WIDTH}x$HEIGHT"

# Every pane, as a user sees it.
mkdir -p "$screens"
panes=(general opening appearance jot reminders pinboards privacy intelligence)
for i in "${!panes[@]}"; do
    click_in "$window" 100 "$(section_y "$i")"
    sleep 0.4
    import -window "$window" "$screens/settings-${panes[$i]}.png" 2>/dev/null || echo "note: no picture of ${panes[$i]}"
done

# "Check for Updates…", the status menu's item above "Quit Morvel" (the open windows are listed
# above it): the update window opens and tells how the check went (this build's feed is out of reach
# here); Escape closes it.
update_window() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        [[ $(xdotool getwindowname "$w" 2>/dev/null) == "Software Update" ]] && { echo "$w"; return 0; }
    done
    return 1
}
open_menu || fail "the status menu did not open"
xdotool key Up Up Return
wait_for 10 update_window >/dev/null || fail "Check for Updates… opened no window: $(windows)"
sleep 0.4
import -window "$(update_window)" "$screens/update-window.png" 2>/dev/null || echo "note: no picture of the update window"
xdotool windowactivate --sync "$(update_window)" key Escape
no_update_window() { ! update_window >/dev/null; }
wait_for 5 no_update_window || fail "Escape did not close the update window"

# Appearance, then the Dark swatch (second of the first row): stored at once, and the popup comes
# down in it as a preview.
click_in "$window" 100 "$(section_y 2)"
sleep 0.4
click_in "$window" 398 118
wait_for 5 grep -q '"morvel.settings.skin": "dark"' "$defaults" || fail "the skin was not stored: $(cat "$defaults")"
# Darker than the glass by a clear margin (a picture that could not be taken counts as not dark).
darker() { [[ -n $1 ]] && awk -v d="$1" -v g="$glass" 'BEGIN {exit !(d < g - 0.1)}'; }
preview_dark() { dark=$(brightness "$(popup)"); darker "$dark"; }
wait_for 5 preview_dark || fail "the new skin did not bring the popup down dark ($glass → ${dark:-no picture})"
import -window "$window" "$screens/settings-appearance-dark.png" 2>/dev/null
import -window root "$screens/settings-skin-preview.png" 2>/dev/null
# The preview is seen: the settings window moved below the popup (the window floats above it).
frame() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
read -r px py pw ph <<<"$(frame "$(popup)")"
read -r sx sy sw sh <<<"$(frame "$window")"
((sy >= py + ph || sx >= px + pw || sx + sw <= px)) ||
    fail "the settings window ($sx $sy ${sw}x$sh) covers the skin's preview ($px $py ${pw}x$ph)"

# The settings window cannot be minimised: openbox minimises any window it is asked to, and the
# window comes back at once.
xdotool windowminimize "$window"
shown() { xwininfo -id "$window" | grep -q 'Map State: IsViewable'; }
sleep 0.3
wait_for 5 shown || fail "the settings window stayed minimised"

# The main menu's keys in the settings window: Ctrl+Q asks before quitting, and Escape there keeps
# Morvel running; Ctrl+W closes the window.
asked() { test -n "$(question_window)"; }
not_asked() { ! asked; }
xdotool windowactivate --sync "$window" key ctrl+q
wait_for 5 asked || fail "Ctrl+Q in the settings window did not ask before quitting: $(windows)"
xdotool windowactivate --sync "$(question_window)" key Escape
wait_for 5 not_asked || fail "Escape did not answer the quit question"
kill -0 "$app" 2>/dev/null || fail "Escape in the quit question ended morvel"
xdotool windowactivate --sync "$window" key ctrl+w
no_settings() { ! settings_window >/dev/null; }
wait_for 5 no_settings || fail "Ctrl+W did not close the settings window"

# After a restart the skin is still the Dark one.
quit_morvel
grep -q '"morvel.settings.skin": "dark"' "$defaults" || fail "the skin was lost at quit"
start_with_tray
xdotool key ctrl+super+v
wait_for 10 popup >/dev/null || fail "the popup did not show after the restart"
again=$(brightness "$(popup)")
darker "$again" || fail "the popup is not dark after a restart ($glass → $again)"
xdotool key Escape
wait_for 5 no_popup || fail "Escape did not hide the popup"

# A history of 40 clips: one copied, the rest its copies put in the store while morvel is away.
clips() { sqlite3 -readonly "$store" "select count(*) from ClipRecord" 2>/dev/null; }
holds() { [[ $(clips) == "$1" ]]; }
stored() {
    sqlite3 -readonly "$store" "select count(*) from ClipRecord where instr(cast(contentData as text), '$1') > 0" \
        2>/dev/null | grep -qx 1
}
copy() { printf '%s' "$1" | xclip -quiet -selection clipboard >/dev/null 2>&1 & pids+=($!); }
copy 'seed clip'
wait_for 10 stored 'seed clip' || fail "the copy was not stored"
quit_morvel
seed_history "$store" 40 || fail "the history could not be seeded"
holds 40 || fail "the seeded history holds $(clips) clips"

start_with_tray
holds 40 || fail "the history of 40 clips holds $(clips) after a start"
open_menu || fail "the status menu did not open"
xdotool key Down Down Return
wait_for 10 settings_window >/dev/null || fail "Settings… did not open the settings window: $(windows)"
window=$(settings_window)

# Taller, so that the Opening pane's shortcuts show without scrolling.
xdotool windowsize "$window" 720 900
sleep 0.4

# General: the history's stepper one step down, from 50 to 25 clips; the history is trimmed at once.
click_in "$window" 100 "$(section_y 0)"
sleep 0.4
click_in "$window" 330 356
xdotool key Down
wait_for 5 grep -q '"morvel.settings.historyLimit": 25' "$defaults" \
    || fail "the history size was not stored: $(cat "$defaults")"
wait_for 5 holds 25 || fail "the history was not trimmed to 25 clips: $(clips)"

# Opening: the popup's shortcut recorded anew as Ctrl+Alt+P; it opens the popup at once, and
# Ctrl+Super+V no longer does.
click_in "$window" 100 "$(section_y 1)"
sleep 0.4
import -window "$window" "$screens/settings-opening-tall.png" 2>/dev/null
click_in "$window" 657 562
sleep 0.3
xdotool key ctrl+alt+p
wait_for 5 grep -q 'hotkeys registered: openPopup=Ctrl+Alt+P,' "$log" \
    || fail "the new shortcut was not registered: $(grep 'hotkeys registered' "$log" | tail -1)"
import -window "$window" "$screens/settings-opening-shortcut.png" 2>/dev/null
# shortcut <keys> <shows>: whether <keys> brings the popup up (1) or not (0); hides it again.
shortcut() {
    xdotool key "$1"
    if (($2)); then
        wait_for 10 popup >/dev/null || fail "$1 did not open the popup"
        xdotool key Escape
        wait_for 5 no_popup || fail "Escape did not hide the popup"
    else
        sleep 1.5
        ! popup >/dev/null || fail "$1 still opens the popup"
    fi
}
shortcut ctrl+alt+p 1
shortcut ctrl+super+v 0

# After a restart: 25 clips kept as new ones come, and the popup's shortcut is Ctrl+Alt+P.
quit_morvel
grep -q '"morvel.settings.historyLimit": 25' "$defaults" || fail "the history size was lost at quit"
start_with_tray
copy 'after the restart'
wait_for 10 stored 'after the restart' || fail "the copy after the restart was not stored"
wait_for 5 holds 25 || fail "after a restart the history holds $(clips) clips, not 25"
shortcut ctrl+super+v 0
shortcut ctrl+alt+p 1
quit_morvel
if grep -q 'TypeError\|ReferenceError' "$work/out.log"; then
    fail "script errors: $(grep 'TypeError\|ReferenceError' "$work/out.log" | sort | uniq -c | head -5)"
fi
echo "glass $glass, dark $dark, after restart $again"
