#!/usr/bin/env bash
# Copies and picks with a real terminal and pcmanfm, with the real morvel on a private X server,
# window manager and session bus, on the default settings. The terminal is xterm (its paste key
# reads the primary selection) or xfce4-terminal (a VTE terminal: Ctrl+Shift+C and Ctrl+Shift+V):
# - a line copied in xfce4-terminal is kept as text from that terminal;
# - a text picked in the popup (the hotkey, a search, Return) is pasted into the terminal;
# - a file copied in pcmanfm and picked into the terminal arrives as its path;
# - that file picked into another pcmanfm folder arrives there whole.
#   terminal-picks.sh <morvel> xterm|xfce4-terminal
set -uo pipefail
morvel=$1 terminal=$2
for tool in Xvfb openbox xclip xdotool sqlite3 python3 dbus-launch pcmanfm "$terminal"; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() {
    echo "FAIL: $*"
    echo "newest clips:"
    [[ -n ${store:-} ]] && clips | head -5 | cut -c1-200
    echo "typed in the terminal:"
    [[ -f $work/typed.txt ]] && cat "$work/typed.txt"
    [[ -f $work/out.log ]] && tail -20 "$work/out.log"
    exit 1
}

start_morvel_on_defaults

active_pid() { xdotool getactivewindow getwindowpid 2>/dev/null; }
is_active() { [[ $(printf '%d' "$(xdotool getactivewindow 2>/dev/null)") == "$1" ]]; }
activate() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1
    wait_for 5 is_active "$1" || fail "window $1 is not active"
}
popup_active() { [[ $(active_pid) == "$app" ]]; }
# From window $1: the hotkey, the search $2 in place of the last one, Return; the keyboard is back
# in window $1 afterwards.
pick() {
    activate "$1"
    xdotool key ctrl+super+v
    wait_for 5 popup_active || fail "the hotkey did not show the popup"
    xdotool key ctrl+a
    xdotool type --delay 20 "$2"
    sleep 0.3 # the search answers within a frame
    xdotool key Return
    wait_for 5 is_active "$1" || fail "the keyboard did not go back to window $1 after the pick"
}

# The terminal shows a line, then sends what it is given to $typed, a line at a time.
typed=$work/typed.txt
shell="echo 'words in the terminal'; exec cat >'$typed'"
case $terminal in
xterm) xterm -geometry 70x8+40+40 -T terminal -e sh -c "$shell" >"$work/terminal.log" 2>&1 & ;;
*) "$terminal" --disable-server --hide-menubar --hide-toolbar --hide-scrollbar --geometry 70x8+40+40 -T terminal \
    -x sh -c "$shell" >"$work/terminal.log" 2>&1 & ;;
esac
pids+=($!)
terminal_window() { xdotool search --onlyvisible --name '^terminal$' 2>/dev/null | head -1; }
has_terminal() { [[ -n $(terminal_window) ]]; }
wait_for 20 has_terminal || fail "no $terminal window"
term=$(terminal_window)
# The line ends once the paste is in: Return (the terminal is active) until the terminal has sent it.
typed_line() {
    xdotool key Return
    sleep 0.2
    grep -qxF -- "$1" "$typed"
}

# xterm copies only to the primary selection unless told otherwise (programs.sh has its copy as
# a program asks for it); xfce4-terminal copies the line a triple click selects.
if [[ $terminal != xterm ]]; then
    activate "$term"
    xdotool mousemove --window "$term" 20 8 click --repeat 3 --delay 60 1
    xdotool key ctrl+shift+c
    wait_for 5 newest_has '"words in the terminal\\n"' || fail "the terminal's copy was not kept"
    [[ $(newest_source) == "Xfce Terminal" ]] || fail "the terminal's copy is named after '$(newest_source)'"
fi

copied "picked into the terminal"
wait_for 5 newest_has '"picked into the terminal"' || fail "no clip to pick"
pick "$term" "picked into"
wait_for 10 typed_line "picked into the terminal" || fail "the picked text did not reach the terminal"

# A file copied in pcmanfm, picked into the terminal: its path, as a file manager gives it as text.
mkdir -p "$work/files/one" "$work/files/two"
head -c 200000 /dev/urandom >"$work/files/one/Report one.pdf"
pcmanfm "$work/files/one" >"$work/pcmanfm.log" 2>&1 &
pcmanfm_pid=$!
pids+=($pcmanfm_pid)
pcmanfm_window() { xdotool search --onlyvisible --pid "$pcmanfm_pid" 2>/dev/null | tail -1; }
has_pcmanfm() { [[ -n $(pcmanfm_window) ]]; }
wait_for 20 has_pcmanfm || fail "no pcmanfm window"
files=$(pcmanfm_window)
activate "$files"
xdotool key ctrl+a ctrl+c
wait_for 10 newest_has '"originalName":"Report one.pdf"' || fail "pcmanfm's file was not kept"
pick "$term" "Report one"
wait_for 10 typed_line "$work/files/one/Report one.pdf" || fail "the file did not reach the terminal as its path"

# The same file picked into another folder of pcmanfm.
activate "$files"
xdotool key ctrl+l
xdotool type --delay 5 "$work/files/two"
xdotool key Return
titled_two() { [[ $(xdotool getwindowname "$files" 2>/dev/null) == two ]]; }
wait_for 10 titled_two || fail "pcmanfm did not open the second folder"
pick "$files" "Report one"
wait_for 10 cmp -s "$work/files/one/Report one.pdf" "$work/files/two/Report one.pdf" \
    || fail "the file did not arrive whole in the other folder: $(ls -l "$work/files/two")"

kill -TERM "$app"
wait "$app"
[[ $? == 0 ]] || fail "morvel did not stop cleanly"
echo "e2e terminal picks ($terminal): ok"
