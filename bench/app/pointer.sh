#!/usr/bin/env bash
# What watching the pointer costs: Morvel's CPU time while the pointer moves like a mouse
# (relative motion at 125 and at 1000 reports a second) against the same time with the pointer
# still, in percent of one core, on a private X server with a window manager and a tray.
#   bench/app/pointer.sh [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVEL_BUILD_DIR:-$root/build}
seconds=${1:-10}
morvel=$build/app/morvel probe=$build/bench/xprobe
for program in "$morvel" "$probe"; do [[ -x $program ]] || { echo "pointer: $program is not built" >&2; exit 1; }; done

source "$root/bench/app/desktop.sh"
start_window_manager
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

home=$work/home
mkdir -p "$home/run"
chmod 700 "$home/run"
launch_morvel_in "$home"
sleep 4  # started, store open, views built
xdotool mousemove 960 700

ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
hz=$(getconf CLK_TCK)
# Percent of one core used by morvel during the command.
measure() {
    local before after start end
    before=$(ticks)
    start=$EPOCHREALTIME
    "$@" >/dev/null
    end=$EPOCHREALTIME
    after=$(ticks)
    awk -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN {printf "%.2f", 100 * t / hz / (e - s)}'
}
still=$(measure sleep "$seconds")
echo "pointer still:              $still % of one core"
for rate in 125 1000; do
    moving=$(measure "$probe" move "$seconds" "$rate")
    echo "pointer moving at $rate/s: $moving % of one core ($(awk -v a="$moving" -v b="$still" 'BEGIN {printf "%.2f", a - b}') % for the pointer)"
done
