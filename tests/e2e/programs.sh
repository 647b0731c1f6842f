#!/usr/bin/env bash
# Copies from real programs that then quit, with the real morvel on a private X server, window
# manager and session bus; each copy is stored, and the clipboard still gives it once its program
# has gone:
# - xterm copies a text (OSC 52) and quits 50 to 250 ms later, as its shell ends;
# - pcmanfm copies one file, then two files with the kept one last (its lists end with a NUL);
# - mousepad copies lines of text and quits in the same keystrokes: they keep their line ends (LF);
# - a program copies a picture and quits, then copies the same picture again and quits;
# - a picture, then a text copied a moment later (a screenshot piped into xclip, then the next copy):
#   both are stored, in that order, whether xclip or a Qt program has the picture, large or larger;
# - a program copies 20 MB of text and quits, and another copies a moment later: that copy is stored
#   and stays on the clipboard.
# With the default settings (diagnostics off), or with the diagnostics log on ("diagnostics").
#   programs.sh <morvel> <offer> [default|diagnostics]
set -uo pipefail
morvel=$1 offer=$2 settings=${3:-default}
for tool in Xvfb openbox xclip xdotool xterm pcmanfm mousepad sqlite3 dbus-launch base64; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() {
    echo "FAIL: $*"
    echo "newest clips:"
    [[ -n ${store:-} ]] && clips | head -5 | cut -c1-200
    [[ -f $work/out.log ]] && cat "$work/out.log"
    [[ -f $work/xterm.log ]] && tail -5 "$work/xterm.log"
    [[ -f ${log:-} ]] && tail -40 "$log"
    exit 1
}

start_x_server 1280x800x24 || fail "Xvfb did not start"
start_window_manager || fail "no window manager"
start_private_session
mkdir -p "$work/files"
diagnostics=$([[ $settings == diagnostics ]] && echo true || echo false)
echo "{\"captureDiagnostics\": $diagnostics, \"morvel.onboarding.state\": \"completed\"}" \
    >"$home/.config/Morvel/defaults.json"
launch_morvel

count_of() { clips | grep -c -- "$1"; }
clipboard_offers() { xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qx -- "$1"; }
uri_list_has() { xclip -selection clipboard -o -t text/uri-list 2>/dev/null | grep -q -- "$1"; }
window_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | tail -1; }
has_window() { [[ -n $(window_of "$1") ]]; }

# The watcher starts once the store is open.
wait_for 20 warm || fail "morvel captures nothing"

# xterm copies and quits as its shell ends, 50 to 250 ms later (a quick hand; an xterm that quits
# before it answers the first request for its copy has given it to nobody; bench/app/copy.sh times
# quicker ones).
for i in 1 2 3 4 5; do
    text="xterm copy number $i"
    xterm -xrm 'XTerm*disallowedWindowOps: 20,21,SetXprop' \
        -e sh -c "printf '\\033]52;c;%s\\007' '$(printf '%s' "$text" | base64 -w0)'; sleep $(printf '0.%03d' $((i * 50)))" \
        >>"$work/xterm.log" 2>&1
    wait_for 5 newest_has "\"$text\"" || fail "xterm's copy $i was not stored"
    [[ $(newest_source) == XTerm ]] || fail "xterm's copy $i is named after '$(newest_source)'"
    wait_for 5 clipboard_is "$text" || fail "xterm's copy $i is not on the clipboard after xterm quit"
done

# pcmanfm copies one file, then two with the kept one last; then it quits.
mkdir -p "$work/files/one" "$work/files/two"
printf '%%PDF-1.4 one' >"$work/files/one/Report one.pdf"
printf 'not kept as a file' >"$work/files/two/alpha.odt"
printf '%%PDF-1.4 two' >"$work/files/two/Zeta report.pdf"
pcmanfm "$work/files/one" >"$work/pcmanfm.log" 2>&1 &
pcmanfm_pid=$!
pids+=($pcmanfm_pid)
wait_for 20 has_window $pcmanfm_pid || fail "no pcmanfm window"
xdotool windowactivate --sync "$(window_of $pcmanfm_pid)" >/dev/null 2>&1
xdotool key ctrl+a ctrl+c
wait_for 10 newest_has '"originalName":"Report one.pdf"' || fail "pcmanfm's one file was not stored"
[[ $(newest_source) == *PCManFM* ]] || fail "pcmanfm's copy is named after '$(newest_source)'"
xdotool key ctrl+l
xdotool type --delay 5 "$work/files/two"
xdotool key Return
titled_two() { [[ $(xdotool getwindowname "$(window_of $pcmanfm_pid)" 2>/dev/null) == two ]]; }
wait_for 10 titled_two || fail "pcmanfm did not open the second folder"
xdotool key ctrl+a ctrl+c
wait_for 10 newest_has '"originalName":"Zeta report.pdf"' || fail "pcmanfm's two files did not keep the last one"
kill "$pcmanfm_pid"
wait "$pcmanfm_pid" 2>/dev/null
wait_for 10 uri_list_has 'Zeta%20report.pdf' || fail "the file is not on the clipboard after pcmanfm quit"

# mousepad copies and quits in the same keystrokes. It offers the lines as UTF8_STRING with LF
# and as text/plain with CRLF: they are kept, and given back, with LF.
printf 'words from mousepad\nsecond line' >"$work/note.txt"
mousepad "$work/note.txt" >"$work/mousepad.log" 2>&1 &
mousepad_pid=$!
pids+=($mousepad_pid)
wait_for 20 has_window $mousepad_pid || fail "no mousepad window"
xdotool windowactivate --sync "$(window_of $mousepad_pid)" >/dev/null 2>&1
xdotool key ctrl+a ctrl+c ctrl+q
wait_for 10 ended $mousepad_pid || fail "mousepad did not quit"
wait_for 10 newest_has '"words from mousepad\\nsecond line"' || fail "mousepad's copy was not stored with LF"
wait_for 10 clipboard_is $'words from mousepad\nsecond line' \
    || fail "mousepad's copy is not on the clipboard with LF after it quit"

# The same picture twice, its program quitting each time.
convert -size 40x30 xc:teal "$work/teal.png" || fail "no picture"
pictures() { clips | grep -c '^{"image"'; }
for round in first second; do
    before=$(pictures)
    "$offer" --quit-after 300 image/png="$work/teal.png" >/dev/null 2>&1
    wait_for 10 clipboard_offers image/png || fail "the $round picture is not on the clipboard after its program quit"
    one_more() { (($(pictures) == before + 1)); }
    if [[ $round == first ]]; then
        wait_for 10 one_more || fail "the first picture was not stored"
    else
        wait_for 10 newest_has '"image"' || fail "the same picture again is not the newest clip"
        (($(pictures) == before)) || fail "the same picture again became a new clip"
    fi
    xclip -selection clipboard -o -t image/png >"$work/served.png" 2>/dev/null
    [[ -s $work/served.png ]] || fail "the $round picture is offered but not given"
    copied "between the pictures"
    wait_for 10 newest_has '"between the pictures"' || fail "no text between the pictures"
done

# A picture, then a text a moment later: both stored, the picture whole and first. xclip sends it
# in pieces, and goes on after the text's copy took the clipboard; so does a Qt program that stays.
rowid() { sqlite3 "$store" "select coalesce(max(rowid), 0) from ClipRecord" 2>/dev/null; }
kinds_since() { sqlite3 "$store" "select iif(cast(substr(contentData, 1, 8) as text) = '{\"image\"', 'imag', 'text')
                                  from ClipRecord where rowid > $1 order by rowid"; }
payload_size() { # the newest picture clip's payload: width x height
    local name
    name=$(sqlite3 "$store" "select contentData from ClipRecord where cast(contentData as text) like '{\"image\"%' order by rowid desc limit 1" \
        | grep -o '[0-9A-F-]*\.png')
    identify -format '%wx%h' "$home/.local/share/Morvel/images/$name" 2>/dev/null
}
for owner in xclip qt; do
    for size in 1920x1080 4000x2500; do
        for gap in 0.3 1; do
            case="$owner, $size, $gap s apart"
            python3 "$(dirname "${BASH_SOURCE[0]}")/helpers/picture.py" "${size%x*}" "${size#*x}" "$work/shot.png"
            before=$(rowid)
            if [[ $owner == xclip ]]; then
                xclip -selection clipboard -t image/png -i "$work/shot.png"
            else
                "$offer" --stays image="$work/shot.png" >"$work/shot.out" 2>&1 &
                shot_owner=$!
                pids+=($shot_owner)
                wait_for 20 grep -q offering "$work/shot.out" || fail "$case: the Qt program did not copy"
                clipboard_offers image/png || fail "$case: the Qt program does not own the clipboard: $(cat "$work/shot.out")"
            fi
            sleep "$gap"
            copied "after the picture: $case"
            wait_for 20 newest_has "\"after the picture: $case\"" || fail "$case: the text was not stored"
            [[ $(kinds_since "$before" | tr '\n' ' ') == 'imag text ' ]] \
                || fail "$case: stored $(kinds_since "$before" | tr '\n' ' '), not the picture, then the text"
            [[ $(payload_size) == "$size" ]] || fail "$case: the picture stored is $(payload_size)"
            [[ $owner == xclip ]] || { kill "$shot_owner"; wait "$shot_owner" 2>/dev/null; }
        done
    done
done

# A program copies 20 MB of text and quits; another copies a moment later: that copy is stored and
# stays on the clipboard while the first one's clip is served.
head -c 20000000 /dev/zero | tr '\0' 'x' >"$work/large.txt"
for delay in 0 0.05 0.1; do
    "$offer" --quit-after 300 text/plain="$work/large.txt" >/dev/null 2>&1
    sleep "$delay" # the next copy comes that much later
    copied "right after, $delay s"
    wait_for 15 newest_has "\"right after, $delay s\"" || fail "the copy $delay s after the large one was not stored"
    wait_for 5 clipboard_is "right after, $delay s" || fail "the copy $delay s after the large one left the clipboard"
done

kill -TERM "$app"
wait "$app"
[[ $? == 0 ]] || fail "morvel did not stop cleanly"
echo "e2e programs: ok"
