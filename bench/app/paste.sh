#!/usr/bin/env bash
# Pick to paste, on a private X server with a window manager: in a text field the user works in,
# Ctrl+Super+V opens the real morvel's popup over a history of the given number of clips (made by
# seed_store), and Return picks the first clip, a text copied just before. Measured per round: Morvel's own "paste: sent <n> ms
# after the clip was picked" (the pick until Ctrl+V is sent, the paste's waits included), and from
# the Return key until the text is in the field. Prints every round and the median and 95th
# percentile of both in milliseconds.
#   bench/app/paste.sh [clips] [rounds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVEL_BUILD_DIR:-$root/build}
clips=${1:-100000}
rounds=${2:-30}
morvel=$build/app/morvel seed=$build/bench/seed_store target_program=$build/tests/e2e/paste-target
for program in "$morvel" "$seed" "$target_program"; do
    [[ -x $program ]] || { echo "paste: $program is not built" >&2; exit 1; }
done

source "$root/bench/app/desktop.sh"
start_window_manager
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

wait_for() { # tenths of a second, command...
    local tries=$1
    shift
    until "$@"; do
        ((tries-- > 0)) || return 1
        sleep 0.1
    done
}
# The wall clock in microseconds, in $us, without starting a process.
clock_us() { local t=$EPOCHREALTIME; us=${t//[.,]/}; }
stats() { # label, values...
    local label=$1
    shift
    printf '%s\n' "$@" | sort -n | awk -v label="$label" '{a[NR] = $1}
        END { printf "%s: median %d ms, p95 %d ms (%d rounds)\n", label, a[int(NR * 0.5 + 0.5)], a[int(NR * 0.95 + 0.5)], NR }'
}

home=$work/morvel
seeded_home "$home" "$clips"
log=$home/.local/share/Morvel/diagnostics.log

pasted=$work/pasted.txt
"$target_program" plain "$pasted" >/dev/null 2>&1 &
started+=($!)
wait_for 100 xdotool search --onlyvisible --name '^paste target$' >/dev/null || { echo "paste: no target window" >&2; exit 1; }
target=$(xdotool search --onlyvisible --name '^paste target$' | head -1)
active() { printf '%d' "$(xdotool getactivewindow 2>/dev/null)"; }
is_active() { [[ $(active) == "$1" ]]; }

start_morvel_in "$home" || { echo "paste: morvel did not start" >&2; exit 1; }

# The clip to pick: a text copied now, the first card of the strip (the seeded history has pictures too).
captures() { grep -c 'captured on first read' "$log" || true; }
for _ in $(seq 60); do
    printf 'picked and pasted ' | xclip -selection clipboard -i
    sleep 0.5
    (($(captures) > 0)) && break
done
(($(captures) > 0)) || { echo "paste: morvel captured nothing" >&2; exit 1; }

popup_active() { [[ $(xdotool getwindowpid "$(active)" 2>/dev/null) == "$app" ]]; }
sent_lines() { grep -c 'paste: sent' "$log" || true; }
field_size() { stat -c %s "$pasted" 2>/dev/null || echo 0; }

picked=() delivered=()
for round in $(seq "$rounds"); do
    xdotool windowactivate --sync "$target" >/dev/null 2>&1
    wait_for 50 is_active "$target" || { echo "round $round: the target is not active" >&2; exit 1; }
    sent=$(sent_lines) size=$(field_size)
    xdotool key ctrl+super+v
    wait_for 50 popup_active || { echo "round $round: the popup did not take the keyboard" >&2; exit 1; }
    sleep 0.3 # the user reads the strip
    clock_us
    pressed=$us
    xdotool key Return
    until (($(field_size) > size)); do
        clock_us
        ((us - pressed < 5000000)) || { echo "round $round: nothing pasted" >&2; exit 1; }
        sleep 0.002
    done
    clock_us
    delivered+=($(((us - pressed) / 1000)))
    wait_for 50 eval '(($(sent_lines) > sent))' || { echo "round $round: no paste line" >&2; exit 1; }
    picked+=("$(grep -o 'paste: sent [0-9]* ms' "$log" | tail -1 | grep -o '[0-9]*')")
    echo "round $round: sent ${picked[-1]} ms after the pick, in the field ${delivered[-1]} ms after Return"
    sleep 0.3
done
stats "pick to Ctrl+V sent (Morvel's own line), $clips clips" "${picked[@]}"
stats "Return to text in the field (seen from outside)" "${delivered[@]}"
echo "machine after: load $(cut -d' ' -f1-3 /proc/loadavg)"
