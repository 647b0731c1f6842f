#!/usr/bin/env bash
# Copies become clips and clips are pasted, with the real morvel on a private X server, window
# manager and session bus:
# - xclip copies of text, a PNG and a file list become clips (in the store and the log);
# - a program offering several forms at once: text with HTML and RTF keeps both as they came and
#   gets both back with their own types, a picture with text is a picture, text marked by a
#   password manager is not recorded;
# - a copying program that quits (killed, or asking the clipboard manager to keep its copy) leaves
#   the clip on the clipboard; a concealed copy stays gone with its program;
# - a pick pastes into a Qt text field and into xterm; a held Super key delays it until let go;
# - three clips pasted in order, Escape after the second: two arrive;
# - the paste target is a text field, a program without one, or unknown without accessibility.
# With the default settings (diagnostics off), or with the diagnostics log on ("diagnostics"), whose
# lines are then checked too.
#   capture.sh <morvel> <offer> <paste-target> [default|diagnostics]
set -uo pipefail
morvel=$1 offer=$2 pastetarget=$3 settings=${4:-default}
for tool in Xvfb openbox xclip xdotool xterm sqlite3 dbus-launch; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() {
    echo "FAIL: $*"
    echo "newest clips:"
    [[ -n ${store:-} ]] && clips | head -5
    [[ -f $work/out.log ]] && cat "$work/out.log"
    [[ -f ${log:-} ]] && cat "$log"
    exit 1
}

# A desktop of our own: X server, window manager, session bus.
start_x_server 1280x800x24 || fail "Xvfb did not start"
start_window_manager || fail "no window manager"
start_private_session
mkdir -p "$work/files"
# A slow pace leaves time to press Escape between two pastes.
diagnostics=$([[ $settings == diagnostics ]] && echo true || echo false)
echo "{\"captureDiagnostics\": $diagnostics, \"morvel.settings.pasteSpeedMultiplier\": 3.0}" \
    >"$home/.config/Morvel/defaults.json"
log=$home/.local/share/Morvel/diagnostics.log
store=$home/.local/share/Morvel/morvel.store

# The accessibility bus, as a desktop runs it; the text field's program joins it.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$pastetarget" line "$work/field.txt" >/dev/null 2>&1 &
field_pid=$!
pids+=($field_pid)
window_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | tail -1; }
has_window() { [[ -n $(window_of "$1") ]]; }
wait_for 20 has_window $field_pid || fail "no text field window"
field=$(window_of $field_pid)

MORVEL_TEST_HOOKS=1 "$morvel" >>"$work/out.log" 2>&1 &
app=$!
pids+=($app)
test_hook() { # method, arguments...
    dbus-send --session --print-reply=literal --dest=com.velquor.morvel /com/velquor/morvel/test \
        "com.velquor.morvel.Test.$1" "${@:2}" 2>/dev/null | tr -d ' '
}
target_is() { [[ $(test_hook PasteTarget) == "$1" ]]; }
hooks_answer() { [[ -n $(test_hook PasteTarget) ]]; }
wait_for 20 hooks_answer || fail "the test hooks do not answer"

# With the log on, its line is there; with the default settings there is no log, and the check is
# left to what the others see.
logged() { [[ $settings != diagnostics ]] || grep -q -- "$1" "$log"; }
# The clipboard's newest change, and whether the watcher is done with it ("12:settled").
change() { test_hook ClipboardChange; }
# Whether the watcher is done with a change after $1 (a copy that leaves nothing in the store).
dealt_after() { local now; now=$(change); [[ $now == *:settled ]] && ((${now%%:*} > $1)); }
# The change count of the newest "local change" line of the log.
last_change() { grep -o 'cc=[0-9]* local change' "$log" | tail -1 | grep -o '[0-9]*'; }
copy_text() { printf '%s' "$1" | xclip -selection clipboard; }
activate() { xdotool windowactivate --sync "$1" >/dev/null 2>&1; }

# xclip copies: text, a picture, a file list.
activate "$field"
copy_text "hello from xclip"
wait_for 10 newest_has '"hello from xclip"' || fail "the text copy is no clip"
[[ $settings != diagnostics ]] || logged "cc=$(last_change) captured on first read" || fail "no capture line for the text"
logged "local change from paste-target" || fail "the source is not the active window in the log"
[[ $(newest_source) == paste-target ]] || fail "the text's source is '$(newest_source)', not the active window"

convert -size 64x48 xc:teal "$work/teal.png" 2>/dev/null || printf '\x89PNG' >"$work/teal.png"
xclip -selection clipboard -t image/png -i "$work/teal.png"
wait_for 10 newest_has '"image"' || fail "the PNG copy is no picture clip"

printf '%%PDF-1.4 a report' >"$work/files/Report.pdf"
printf 'file://%s\r\n' "$work/files/Report.pdf" | xclip -selection clipboard -t text/uri-list
wait_for 10 newest_has '"originalName":"Report.pdf"' \
    || fail "the file list is no file clip"
ls "$home/.local/share/Morvel/files/"*.pdf >/dev/null 2>&1 || fail "no payload in files/"

# A program with several forms at once: text with HTML and RTF keeps both as they came, and once
# the program has quit, Morvel gives both back with their own types.
printf 'bold words' >"$work/plain.txt"
printf '<meta charset="utf-8"><b>bold</b> words \xc3\xa9' >"$work/rich.html"
printf '{\\rtf1\\ansi {\\b bold} words}' >"$work/rich.rtf"
"$offer" --quit-after 3000 text/plain="$work/plain.txt" text/html="$work/rich.html" text/rtf="$work/rich.rtf" \
    >"$work/offer1.out" 2>&1 &
rich_pid=$!
pids+=($rich_pid)
wait_for 10 newest_has '"bold words"' || fail "text with HTML and RTF is no text clip"
newest_form() { sqlite3 "$store" "select hex($1) from ClipRecord order by timestamp desc limit 1"; }
hex_of() { od -An -tx1 -v "$1" | tr -d ' \n' | tr a-f A-F; }
[[ $(newest_form htmlData) == $(hex_of "$work/rich.html") ]] || fail "the HTML was not kept as it came"
[[ $(newest_form rtfData) == $(hex_of "$work/rich.rtf") ]] || fail "the RTF was not kept as it came"
wait_for 15 bash -c "! kill -0 $rich_pid 2>/dev/null" || fail "the rich text's program did not quit"
served() { # type file
    xclip -selection clipboard -o -t "$1" >"$work/served" 2>/dev/null && cmp -s "$work/served" "$2"
}
wait_for 10 served text/html "$work/rich.html" || fail "the clipboard does not give the HTML back as it came"
served text/rtf "$work/rich.rtf" || fail "the clipboard does not give the RTF back as it came"

printf 'a caption' >"$work/caption.txt"
convert -size 32x32 xc:orange "$work/orange.png" 2>/dev/null || cp "$work/teal.png" "$work/orange.png"
"$offer" image/png="$work/orange.png" text/plain="$work/caption.txt" >"$work/offer2.out" 2>&1 &
pids+=($!)
wait_for 10 newest_has '"image"' || fail "a picture with text is no picture clip"

printf 'hunter2' >"$work/secret.txt"
printf 'secret' >"$work/hint.txt"
before=$(change)
"$offer" text/plain="$work/secret.txt" x-kde-passwordManagerHint="$work/hint.txt" >"$work/offer3.out" 2>&1 &
secret_pid=$!
pids+=($secret_pid)
wait_for 10 dealt_after "${before%%:*}" || fail "the password copy was not dealt with"
wait_for 10 logged "marked concealed/transient — not recorded" || fail "the password copy was not refused"
clips | grep -q hunter2 && fail "the password became a clip"
# Its program goes: the clipboard stays empty.
kill "$secret_pid"
wait "$secret_pid" 2>/dev/null
wait_for 10 bash -c "! xclip -selection clipboard -o >/dev/null 2>&1" || fail "a concealed copy outlived its program"

# The copying program quits: killed (it cannot ask), or asking the manager to keep its copy.
# In the foreground (-quiet), so its pid is ours: other desktops on this machine run xclip too.
printf '%s' "outlives xclip" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
xclip_pid=$!
pids+=($xclip_pid)
wait_for 10 newest_has '"outlives xclip"' || fail "no clip before the quit"
kill "$xclip_pid"
wait_for 10 logged "the copying program quit — Morvel keeps the clip on the clipboard" || fail "no keep line after xclip quit"
wait_for 10 clipboard_is "outlives xclip" || fail "the clipboard lost the clip with its program"

printf 'kept on request' >"$work/kept.txt"
"$offer" --quit-after 800 text/plain="$work/kept.txt" >"$work/offer4.out" 2>&1 &
quitter=$!
pids+=($quitter)
wait_for 15 bash -c "! kill -0 $quitter 2>/dev/null" || fail "the offering program did not quit"
[[ $settings != diagnostics ]] || (($(grep -c "asked us to keep it — Morvel keeps the clip on the clipboard" "$log") >= 2)) \
    || fail "the keep request was not answered"
wait_for 10 clipboard_is "kept on request" || fail "the clipboard lost the copy its program asked to keep"

# A pick pastes into the window the user came from.
activate "$field"
copy_text "pasted by Morvel"
wait_for 10 newest_has '"pasted by Morvel"' || fail "no clip to paste"
stored=$(sqlite3 "$store" "select count(*), max(timestamp) from ClipRecord")
before=$(change)
[[ $(test_hook PasteRecent int32:0 boolean:false) == booleantrue ]] || fail "the pick was refused"
wait_for 10 grep -q "pasted by Morvel" "$work/field.txt" || fail "the text field did not get the clip"
wait_for 5 logged "paste: sent [0-9]* ms after the clip was picked" || fail "no paste line"
wait_for 5 dealt_after "${before%%:*}" || fail "the watcher did not deal with our own write"
wait_for 5 logged "Morvel's own paste — not recorded" || fail "our own write was not told apart"
[[ $(sqlite3 "$store" "select count(*), max(timestamp) from ClipRecord") == "$stored" ]] \
    || fail "our own write was recorded"
clipboard_is "pasted by Morvel" || fail "the clipboard does not hold the pasted clip"

# Super held from the hotkey: the paste waits until it is let go.
before=$(cat "$work/field.txt")
xdotool keydown super
test_hook PasteRecent int32:0 boolean:false >/dev/null
sleep 0.6 # holding the key, as the user does
[[ $(cat "$work/field.txt") == "$before" ]] || { xdotool keyup super; fail "pasted while Super was held"; }
xdotool keyup super
field_changed() { [[ $(cat "$work/field.txt") != "$before" ]]; }
wait_for 10 field_changed || fail "nothing pasted after Super was let go"
if [[ $settings == diagnostics ]]; then
    held=$(grep -o 'held modifiers let go after [0-9]* ms' "$log" | tail -1 | grep -o '[0-9]*')
    [[ -n $held ]] && ((held >= 500)) || fail "the wait for Super was not logged (${held:-none} ms)"
fi

# Caps Lock locked: no wait (the log tells).
xdotool key Caps_Lock
lines=$(grep -cs "held modifiers let go" "$log")
before=$(cat "$work/field.txt")
test_hook PasteRecent int32:0 boolean:false >/dev/null
wait_for 10 field_changed || fail "nothing pasted with Caps Lock on"
xdotool key Caps_Lock
[[ $(grep -cs "held modifiers let go" "$log") == "$lines" ]] || fail "Caps Lock held the paste back"

# Into xterm, whose paste key reads the primary selection.
xterm -geometry 60x10+600+400 -e sh -c "cat >'$work/xterm.txt'" >/dev/null 2>&1 &
xterm_pid=$!
pids+=($xterm_pid)
wait_for 20 has_window $xterm_pid || fail "no xterm window"
activate "$(window_of $xterm_pid)"
copy_text "into the terminal"
wait_for 10 newest_has '"into the terminal"' || fail "no clip for xterm"
test_hook PasteRecent int32:0 boolean:false >/dev/null
# The line ends once the paste is in: Return until it is.
xterm_has() {
    xdotool key --window "$(window_of $xterm_pid)" Return
    sleep 0.2
    grep -q "into the terminal" "$work/xterm.txt"
}
wait_for 10 xterm_has || fail "xterm did not get the clip"

# Three clips in order, stopped with Escape after the second; the progress panel is up meanwhile and
# leaves the keyboard with the field.
activate "$field"
xdotool key ctrl+a BackSpace
wait_for 5 test ! -s "$work/field.txt" || fail "the field did not empty"
for word in first second third; do
    copy_text "[$word]"
    wait_for 10 newest_has "\[$word\]" || fail "no clip $word"
done
[[ $(test_hook PasteInOrder int32:3 boolean:false) == booleantrue ]] || fail "the paste in order was refused"
# The progress panel, 271 by 93.
panel_up() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        xdotool getwindowgeometry "$w" | grep -q "Geometry: 271x93" && return 0
    done
    return 1
}
wait_for 5 panel_up || fail "no progress panel during the run"
[[ $(xdotool getactivewindow) == "$field" ]] || fail "the progress panel took the focus from the field"
wait_for 15 grep -q "second" "$work/field.txt" \
    || fail "the second clip did not arrive: field '$(cat "$work/field.txt")', run $(test_hook PasteInOrderState)," \
        "active window '$(xdotool getactivewindow getwindowname)'"
xdotool key Escape
run_is() { [[ $(test_hook PasteInOrderState) == "$1" ]]; }
wait_for 10 run_is "stopped2/3" || fail "Escape did not stop the run ($(test_hook PasteInOrderState))"
panel_gone() { ! panel_up; }
wait_for 5 panel_gone || fail "the progress panel stayed after the stopped run"
[[ $(cat "$work/field.txt") == "[first][second]" ]] || fail "the field holds '$(cat "$work/field.txt")'"
# Stop on the panel stops a run too, and the click leaves the keyboard with the field.
[[ $(test_hook PasteInOrder int32:3 boolean:false) == booleantrue ]] || fail "the second paste in order was refused"
wait_for 5 panel_up || fail "no progress panel for the second run"
panel=$(for w in $(xdotool search --onlyvisible --pid "$app"); do
    xdotool getwindowgeometry "$w" | grep -q "Geometry: 271x93" && echo "$w"; done | head -1)
# After the first paste the panel's entrance has come to rest under the pointer.
pasting() { [[ $(test_hook PasteInOrderState) == running[12]/3 ]]; }
wait_for 5 pasting || fail "the second run did not start ($(test_hook PasteInOrderState))"
xdotool mousemove --window "$panel" 241 22 click 1
run_stopped() { [[ $(test_hook PasteInOrderState) == stopped* ]]; }
wait_for 5 run_stopped || fail "Stop did not stop the run ($(test_hook PasteInOrderState))"
[[ $(xdotool getactivewindow) == "$field" ]] || fail "a click on Stop took the focus from the field"

# What has the focus: a text field, a window without one, a program off the accessibility bus.
activate "$field"
wait_for 10 target_is textInput || fail "the text field is not a text target ($(test_hook PasteTarget))"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$pastetarget" button "$work/button.txt" >/dev/null 2>&1 &
button_pid=$!
pids+=($button_pid)
wait_for 20 has_window $button_pid || fail "no button window"
activate "$(window_of $button_pid)"
wait_for 10 target_is appOnly || fail "a button window is not appOnly"
"$pastetarget" line "$work/dark.txt" >/dev/null 2>&1 &
dark_pid=$!
pids+=($dark_pid)
wait_for 20 has_window $dark_pid || fail "no window off the bus"
activate "$(window_of $dark_pid)"
wait_for 10 target_is unknown || fail "a program off the bus is not unknown"

kill -TERM "$app"
wait "$app"
[[ $? == 0 ]] || fail "morvel did not stop cleanly"
echo "e2e capture: ok"
