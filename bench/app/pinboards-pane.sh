#!/usr/bin/env bash
# The Pinboards pane of the whole program with one pinboard, on a private desktop: Settings… from
# the status menu, then the Pinboards section. Prints the warnings the program writes per second
# while the pane is shown (a layout loop writes thousands), its CPU share, and whether SIGTERM ends
# it within 10 s.
#   bench/app/pinboards-pane.sh [path/to/morvel] [seconds shown, default 5]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
morvel=${1:-${MORVEL_BUILD_DIR:-$root/build}/app/morvel}
seconds=${2:-5}
[[ -x $morvel ]] || { echo "pinboards-pane: $morvel is not built" >&2; exit 1; }
source "$root/bench/app/desktop.sh"
start_window_manager

home=$work/home
mkdir -p "$home/.config/Morvel" "$home/run"
chmod 700 "$home/run"
echo '{"morvel.onboarding.state": "completed", "morvel.pinboards": ["Groceries"]}' >"$home/.config/Morvel/defaults.json"
env HOME="$home" XDG_RUNTIME_DIR="$home/run" "$morvel" >"$work/out.log" 2>&1 &
app=$!
started+=($app)

# The tray icon: our small window whose parent is no longer the root.
icon=
for _ in $(seq 200); do
    for w in $(xdotool search --all --pid "$app" --classname morvel 2>/dev/null); do
        xwininfo -id "$w" -tree 2>/dev/null | grep -q 'Parent window id: .*(the root window)' && continue
        (($(xwininfo -id "$w" | awk '/Width:/ {print $2}') <= 64)) && icon=$w
    done
    [[ -n $icon ]] && break
    sleep 0.1
done
[[ -n $icon ]] || { echo "pinboards-pane: no tray icon" >&2; exit 1; }
sleep 2  # the store opens a moment after the icon
settings=
for _ in $(seq 20); do
    eval "$(xdotool getwindowgeometry --shell "$icon")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
    sleep 0.5
    xdotool key Down Down Return
    sleep 1
    for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        [[ $(xdotool getwindowname "$w" 2>/dev/null) == Settings ]] && settings=$w
    done
    [[ -n $settings ]] && break
done
[[ -n $settings ]] || { echo "pinboards-pane: no settings window" >&2; exit 1; }
before=$(wc -l <"$work/out.log")
ticks=$(awk '{print $14 + $15}' "/proc/$app/stat")
xdotool mousemove --window "$settings" 100 177 click 1
sleep "$seconds"
warnings=$(($(wc -l <"$work/out.log") - before))
cpu=$(( ($(awk '{print $14 + $15}' "/proc/$app/stat") - ticks) * 100 / ($(getconf CLK_TCK) * seconds) ))
echo "pinboards pane, one pinboard: $((warnings / seconds)) warnings/s over ${seconds} s ($warnings), CPU ${cpu}%"
grep -m1 'polish' "$work/out.log" || true
kill -TERM "$app"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
    echo "SIGTERM: still running after 10 s"
    kill -KILL "$app"
else
    echo "SIGTERM: ended"
fi
