#!/usr/bin/env bash
# Text copied in a page in Chromium, with the real morvel on a private X server, window manager and
# session bus: the clip is kept with Chromium as its program and the page's address as its source,
# which Chromium gives with the copy. Text copied from Chromium's address bar names no page.
#   browser-copy.sh <morvel>
set -uo pipefail
morvel=$1
chromium=/usr/bin/chromium
for tool in Xvfb openbox xdotool sqlite3 dbus-launch "$chromium"; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() {
    echo "FAIL: $*"
    echo "newest clips:"
    sqlite3 "$store" "SELECT CAST(contentData AS TEXT), sourceApp, sourceBundleID, sourceURL, sourceSiteName
                      FROM ClipRecord ORDER BY timestamp DESC LIMIT 3" 2>/dev/null
    [[ -f ${log:-} ]] && tail -20 "$log"
    [[ -f $work/chromium.log ]] && tail -10 "$work/chromium.log"
    exit 1
}

start_x_server 1280x800x24 || fail "Xvfb did not start"
start_window_manager || fail "no window manager"
start_private_session
echo '{"captureDiagnostics": true, "morvel.onboarding.state": "completed"}' >"$home/.config/Morvel/defaults.json"
launch_morvel
wait_for 15 capturing "$log" || fail "morvel does not capture"

page=$work/minutes.html
printf '<!doctype html><title>Minutes</title><p style="font-size:40px">the quarterly numbers are in</p>\n' >"$page"
"$chromium" --no-sandbox --disable-gpu --no-first-run --disable-background-networking --disable-component-update \
    --disable-sync --password-store=basic --user-data-dir="$work/chromium" --window-size=1000,600 \
    --window-position=0,0 "file://$page" >"$work/chromium.log" 2>&1 &
pids+=($!)
browser() { xdotool search --onlyvisible --class chromium 2>/dev/null | head -1; }
browser_up() { [[ -n $(browser) ]]; }
wait_for 60 browser_up || fail "no Chromium window"
window=$(browser)

newest() { sqlite3 "$store" "SELECT $1 FROM ClipRecord ORDER BY timestamp DESC LIMIT 1" 2>/dev/null; }
newest_text_has() { [[ $(newest 'CAST(contentData AS TEXT)') == *"$1"* ]]; }

# The page's words: a click into the page, all of it selected, copied.
copy_page() {
    xdotool windowactivate --sync "$window" 2>/dev/null
    xdotool mousemove --window "$window" 300 300 click 1
    xdotool key --window "$window" ctrl+a ctrl+c
    wait_for 3 newest_text_has 'quarterly numbers'
}
wait_for 40 copy_page || fail "the page's words were not captured"
[[ $(newest sourceApp) == Chromium* ]] || fail "the clip's program is $(newest sourceApp), not Chromium"
[[ $(newest sourceBundleID) == chromium ]] || fail "the clip's program id is $(newest sourceBundleID)"
[[ $(newest sourceURL) == "file://$page" ]] || fail "the clip's source page is '$(newest sourceURL)'"

# The address bar's text is no page's.
xdotool key --window "$window" ctrl+l
xdotool type --delay 20 'typed in the address bar'
xdotool key --window "$window" ctrl+a ctrl+c
wait_for 10 newest_text_has 'typed in the address bar' || fail "the address bar's text was not captured"
[[ -z $(newest sourceURL) ]] || fail "the address bar's text names a page: $(newest sourceURL)"

echo "e2e browser copy: ok"
