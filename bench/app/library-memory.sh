#!/usr/bin/env bash
# Memory of the whole program around the library window, with a history of 100,000 clips (seed_store's
# mix of texts, pictures, videos and documents, as the other whole-program benches use). Morvel starts
# on a private X server (window manager, tray, session bus) in a fresh home and is left until its
# memory settles (the store loaded, the views' engine readied: any idle moment); the library opens on
# its hotkey, its list and then its board are each scrolled from the start to the end with the mouse
# wheel; Ctrl+W closes it and the memory settles again. Prints the resident memory (VmRSS) with its
# anonymous and file-backed parts (/proc/PID/smaps_rollup) at each step, in KiB, and the ratio of
# after-close to idle. Each view takes some ten minutes to reach its end; a number of bursts (of
# 2,000 wheel steps each) stops the scrolling sooner.
#   bench/app/library-memory.sh [path/to/morvel] [clips] [bursts]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVEL_BUILD_DIR:-$root/build}
morvel=${1:-$build/app/morvel}
clips=${2:-100000}
bursts=${3:-1000}
seed=$build/bench/seed_store
[[ -x $morvel && -x $seed ]] || { echo "library-memory: build morvel and seed_store first" >&2; exit 1; }
for tool in openbox trayer xdotool xprop import; do
    command -v "$tool" >/dev/null || { echo "library-memory: $tool is missing" >&2; exit 1; }
done

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

source "$root/bench/app/desktop.sh"
start_window_manager

rollup_kib() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/smaps_rollup"; }

# Waits until the process's anonymous memory has stayed the same for 2 s (at most 60 s).
settle() {
    local pid=$1 last=-1 same=0 now
    for _ in $(seq 120); do
        kill -0 "$pid" 2>/dev/null || { echo "library-memory: morvel ended" >&2; exit 1; }
        now=$(rollup_kib "$pid" Anonymous)
        if [[ $now == "$last" ]]; then
            ((++same >= 4)) && return 0
        else
            same=0
            last=$now
        fi
        sleep 0.5
    done
}

declare -a rows
# record <label>: a row of the table, the program's memory now.
record() {
    local rss anonymous
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$app/status")
    anonymous=$(rollup_kib "$app" Anonymous)
    rows+=("$(printf '%-46s %10s %10s %10s' "$1" "$rss" "$anonymous" $((rss - anonymous)))")
    eval "rss_$2=$rss"
}

home=$work/home
seeded_home "$home" "$clips"
start_morvel_in "$home" || { echo "library-memory: morvel did not start" >&2; exit 1; }
sleep 8 # the views' engine is readied 5 s after start, one piece at a time
settle "$app"
record "idle" idle

library() { xdotool search --onlyvisible --name '^Morvel Library$' 2>/dev/null | head -1; }
window=
for _ in $(seq 10); do
    xdotool key ctrl+super+l
    for _ in $(seq 30); do window=$(library) && [[ -n $window ]] && break 2; sleep 0.1; done
done
[[ -n $window ]] || { echo "library-memory: Ctrl+Super+L did not open the library" >&2; exit 1; }
xdotool windowactivate --sync "$window"
sleep 2
record "library open" open

# The toolbar's board and list buttons, where the toolbar lays them out (as the end-to-end test).
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r board_x list_x < <(awk -v w="$WIDTH" 'BEGIN {
    d = w - 201; s = 0.28 * d; if (s < 140) s = 140; if (s > 240) s = 240
    right = w - 12 - s - 12; left = right - 132; printf "%d %d\n", left + 15, left + 45 }')
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.5; }

# Wheel steps down, in bursts, until a burst leaves the view as it was (its end: $scrolled says "to
# its end"), or after the number of bursts asked for ($scrolled says how many wheel steps).
view_picture() { import -window "$window" png:- 2>/dev/null | md5sum; }
scroll_end_to_end() {
    local last now
    xdotool mousemove --window "$window" $((WIDTH / 3)) $((HEIGHT / 2))
    last=$(view_picture)
    scrolled="$((bursts * 2000)) wheel steps down"
    for _ in $(seq "$bursts"); do
        xdotool click --repeat 2000 --delay 1 5
        sleep 0.5
        now=$(view_picture)
        [[ $now == "$last" ]] && { scrolled="to its end"; return; }
        last=$now
    done
}

click "$list_x" 24
scroll_end_to_end
record "list scrolled $scrolled" list
click "$board_x" 24
scroll_end_to_end
record "board scrolled $scrolled" board

xdotool windowactivate --sync "$window" key ctrl+w
for _ in $(seq 50); do [[ -z $(library) ]] && break; sleep 0.1; done
[[ -z $(library) ]] || { echo "library-memory: Ctrl+W did not close the library" >&2; exit 1; }
settle "$app"
record "library closed, settled" closed

printf '\n%-46s %10s %10s %10s\n' "morvel, $clips clips" "RSS KiB" "anon KiB" "file KiB"
printf '%s\n' "${rows[@]}"
awk -v a="$rss_closed" -v b="$rss_idle" 'BEGIN { printf "after close / idle (RSS): %.2f\n", a / b }'
