#!/usr/bin/env bash
# The move offer of the real morvel, started as a user starts a program they downloaded, on a
# private X server, window manager and session bus, in a home of its own:
# - the program put straight into ~/Downloads beside the user's files: no move is offered and the
#   log says why; nothing in Downloads, ~/Applications or the trash changes;
# - the release archive's folder unpacked into ~/Downloads: the move is offered; Return copies the
#   folder into ~/Applications, moves the old one to the trash and starts the copy. (As root the copy
#   would go into /opt, outside the test's home: there Escape declines it, and nothing moves.)
# Leaves a picture of the prompt in <screens>/move-offer.png.
#   move.sh <morvel> <screens folder>
set -uo pipefail
morvel=$1 screens=$2
for tool in Xvfb openbox xdotool dbus-launch import; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() { echo "FAIL: $*"; [[ -f $work/out.log ]] && tail -20 "$work/out.log"; [[ -f ${log:-} ]] && tail -20 "$log"; exit 1; }

start_x_server 1280x800x24 || fail "Xvfb did not start"
start_window_manager || fail "no window manager"
start_private_session
echo '{"captureDiagnostics": true, "morvel.onboarding.state": "completed"}' >"$home/.config/Morvel/defaults.json"
downloads=$home/Downloads
# Every file under the home but the program's own data, with what it holds.
snapshot() { (cd "$home" && find Downloads Applications .local/share/Trash -printf '%p %y %s\n' 2>/dev/null | sort); }
prompt() { xdotool search --onlyvisible --name '^Move Morvel to Applications$' 2>/dev/null | head -1; }
prompted() { [[ -n $(prompt) ]]; }

# The program alone in Downloads, beside a tax return and a folder of photos.
mkdir -p "$downloads/photos"
echo '%PDF-1.7 income' >"$downloads/tax-return.pdf"
echo 'JFIF beach' >"$downloads/photos/beach.jpg"
cp "$morvel" "$downloads/morvel"
before=$(snapshot)
"$downloads/morvel" >>"$work/out.log" 2>&1 &
app=$!
pids+=($app)
wait_for 20 grep -qs 'hotkeys registered: ' "$log" || fail "morvel did not start from Downloads"
grep -q "move: not offered ($downloads is not Morvel's own folder: it is not named “morvel”)" "$log" \
    || fail "the log does not say why no move was offered: $(grep 'move:' "$log")"
grep -q 'move: offered' "$log" && fail "a move was offered from Downloads"
sleep 1
! prompted || fail "the move prompt shows"
[[ $(snapshot) == "$before" ]] || fail "files changed: $(diff <(echo "$before") <(snapshot))"
kill -TERM "$app"
wait_for 20 ended "$app" || fail "morvel did not quit"

# The release archive's folder in Downloads: the program, its helpers and the marker.
rm -rf "$downloads/morvel"
mkdir -p "$downloads/morvel"
for file in "$morvel" "$(dirname "$morvel")"/morvel-bridge "$(dirname "$morvel")"/morvel_*.so; do
    [[ -f $file ]] && cp "$file" "$downloads/morvel/"
done
echo 'unpacked from the release archive' >"$downloads/morvel/user-install"
"$downloads/morvel/morvel" >>"$work/out.log" 2>&1 &
app=$!
pids+=($app)
wait_for 20 prompted || fail "no move was offered for the release folder: $(grep 'move:' "$log")"
mkdir -p "$screens"
sleep 0.5
import -window "$(prompt)" "$screens/move-offer.png" 2>/dev/null || echo "note: no picture of the prompt"
if ((EUID == 0)); then
    # As root the copy would go into /opt, outside this test's home: "Not now" instead. Nothing
    # moves, and this folder is not offered again.
    [[ -e /opt/morvel ]] && opt_before=yes || opt_before=no
    xdotool windowactivate --sync "$(prompt)" key Escape
    wait_for 10 grep -qs 'move: not now' "$log" || fail "Escape did not answer the offer"
    kill -0 "$app" 2>/dev/null || fail "morvel ended after Not now"
    [[ -f $downloads/morvel/user-install && ! -e $home/Applications ]] || fail "Not now moved something"
    [[ $opt_before == yes || ! -e /opt/morvel ]] || fail "Not now made /opt/morvel"
    kill -TERM "$app"
    wait_for 20 ended "$app" || fail "morvel did not quit"
    grep -q "\"morvel.move.declinedPath\": \"$downloads/morvel\"" "$home/.config/Morvel/defaults.json" \
        || fail "the declined folder was not noted"
    echo "e2e move: nothing offered beside the user's files; the release folder offered (run as root: declined)"
    exit 0
fi
xdotool windowactivate --sync "$(prompt)" key Return
wait_for 20 ended "$app" || fail "morvel did not end for the move"
moved() { pgrep -f "^$home/Applications/morvel/morvel --morvel-moved" | head -1; }
started() { [[ -n $(moved) ]]; }
wait_for 20 started || fail "the moved copy did not start: $(grep 'move:' "$log")"
pids+=("$(moved)")
[[ -f $home/Applications/morvel/user-install && -x $home/Applications/morvel/morvel ]] \
    || fail "nothing was copied into ~/Applications: $(ls -R "$home/Applications" 2>&1)"
[[ ! -e $downloads/morvel ]] || fail "the release folder is still in Downloads"
[[ -f $home/.local/share/Trash/files/morvel/user-install ]] || fail "the release folder is not in the trash"
[[ -f $downloads/tax-return.pdf && -f $downloads/photos/beach.jpg ]] || fail "the user's files are gone"
wait_for 20 grep -qs 'move: now running from applications' "$log" || fail "the moved copy did not say where it runs"
echo "e2e move: nothing offered beside the user's files; the release folder moved and started"
