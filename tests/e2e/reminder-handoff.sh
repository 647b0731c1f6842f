#!/usr/bin/env bash
# Reminders handed to the user's systemd, with the real morvel, a real user service manager
# (systemd --user, in a mount namespace of the test's own where /run/systemd/system exists, so no
# other program sees it), a private X server, session bus and notification server (dunst):
# - a reminder far ahead is left with a transient timer while morvel runs; one left by an earlier
#   run goes when morvel starts;
# - one 30 s ahead at quit is handed over then, and its notification comes at its time with morvel
#   not running (dunst shows it, with the reminder's note), its words file gone;
# - a timer that fires while morvel runs shows nothing.
# Needs root for the namespace; skipped otherwise.
#   reminder-handoff.sh <morvel>
set -uo pipefail
morvel=$1
systemd=/lib/systemd/systemd
for tool in Xvfb xclip sqlite3 dbus-launch dunst dunstctl unshare systemd-run systemctl "$systemd"; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done
if [[ -z ${MORVEL_E2E_NAMESPACE:-} ]]; then
    (($(id -u) == 0)) || { echo "e2e: a private mount namespace needs root"; exit 77; }
    MORVEL_E2E_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
mount -t tmpfs tmpfs /run/systemd 2>/dev/null || { mkdir -p /run/systemd && mount -t tmpfs tmpfs /run/systemd; } ||
    { echo "e2e: no private /run/systemd"; exit 77; }
mkdir -p /run/systemd/system

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() {
    echo "FAIL: $*"
    [[ -f $work/systemd.log ]] && tail -20 "$work/systemd.log"
    [[ -f ${log:-} ]] && tail -20 "$log"
    exit 1
}

start_x_server 1280x800x24 || fail "Xvfb did not start"
start_private_session
"$systemd" --user >"$work/systemd.log" 2>&1 &
pids+=($!)
wait_for 20 test -S "$XDG_RUNTIME_DIR/systemd/private" || { echo "e2e: systemd --user did not start"; exit 77; }
dunst -config /dev/null >"$work/dunst.log" 2>&1 &
pids+=($!)
echo '{"captureDiagnostics": true, "morvel.onboarding.state": "completed"}' >"$home/.config/Morvel/defaults.json"

timers() { systemctl --user list-units --all --plain --no-legend 'morvel-reminder-*.timer' 2>/dev/null | awk '{print $1}'; }
count_timers() { timers | grep -c . ; }
has_timers() { (($(count_timers) == $1)); }
shown() { dunstctl count displayed 2>/dev/null || echo 0; }

# One left by an earlier run of morvel goes when morvel starts.
systemd-run --user --quiet --unit=morvel-reminder-left-over --on-active=1h /bin/true || fail "systemd-run refused a timer"
has_timers 1 || fail "the stand-in left-over timer is not there: $(timers)"
launch_morvel
wait_for 10 has_timers 0 || fail "the timer left by an earlier run is still there: $(timers)"

before=$(grep -c 'captured on first read' "$log")
captured() { (($(grep -c 'captured on first read' "$log") > before)); }
printf 'ring the plumber' | xclip -selection clipboard -i
wait_for 15 captured || fail "the copy was not captured"
stop_morvel() { kill -TERM "$app"; wait_for 20 ended "$app" || fail "morvel did not quit on SIGTERM"; }
stop_morvel

# The clip's reminder ten minutes ahead: a timer while morvel runs.
set_reminder() { # seconds from now
    local at=$(($(date +%s) - 978307200 + $1))
    sqlite3 "$store" "UPDATE ClipRecord SET note = 'ring the plumber', reminderData = CAST(json_object('fireAt', $at,
        'state', 'scheduled', 'shownCount', 0, 'createdAt', $at - 3600, 'updatedAt', $at - 3600) AS BLOB)
        WHERE CAST(contentData AS TEXT) LIKE '%plumber%'" || fail "could not set the reminder"
}
set_reminder 600
launch_morvel
wait_for 10 has_timers 1 || fail "no timer for the reminder ten minutes ahead: $(timers)"
words=$XDG_RUNTIME_DIR/Morvel/reminders
[[ $(ls "$words") == *.json ]] || fail "no words left for the timer"
[[ $(stat -c %a "$words") == 700 ]] || fail "the words' folder is open to others: $(stat -c %a "$words")"

# Its timer firing while morvel runs shows nothing.
uuid=$(basename "$(ls "$words"/*.json)" .json)
"$morvel" --deliver-reminder "$uuid" || fail "the deliverer failed while morvel runs"
sleep 1
(($(shown) == 0)) || fail "a notification came while morvel runs"
stop_morvel

# At quit, one 30 s ahead is handed over (never left while morvel ran: it was nearer than 90 s).
set_reminder 30
launch_morvel
wait_for 10 has_timers 0 || fail "a timer for a reminder 30 s ahead while morvel runs: $(timers)"
stop_morvel
wait_for 5 has_timers 1 || fail "the reminder was not handed over at quit: $(timers)"
came() { (($(shown) >= 1)); }
wait_for 60 came || fail "no notification came at the reminder's time"
sleep 2
(($(shown) == 1)) || fail "the notification came $(shown) times"
[[ -z $(ls "$words") ]] || fail "the words stayed after the notification: $(ls "$words")"
dunstctl close-all
wait_for 5 eval 'dunstctl history | grep -q "ring the plumber"' || fail "the notification is not the reminder's: $(dunstctl history)"

echo "e2e reminder hand-off: ok"
