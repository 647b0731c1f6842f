#!/usr/bin/env bash
# Hotkey to popup while the clipboard's owner never answers: the popup is shown once (its search
# field exists), then, <rounds> times, a new owner takes the clipboard and stops answering (xclip,
# stopped with SIGSTOP) and Ctrl+Super+V is pressed a moment later. Prints each round and the
# median and worst in milliseconds, from the press until the popup is shown and drawn.
#   bench/app/hostile-owner.sh [rounds] [clips]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVEL_BUILD_DIR:-$root/build}
rounds=${1:-5}
clips=${2:-100}
morvel=$build/app/morvel seed=$build/bench/seed_store probe=$build/bench/xprobe
for program in "$morvel" "$seed" "$probe"; do [[ -x $program ]] || { echo "hostile-owner: $program is not built" >&2; exit 1; }; done

source "$root/bench/app/desktop.sh"
start_window_manager
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

home=$work/morvel
seeded_home "$home" "$clips"
start_morvel_in "$home" || { echo "hostile-owner: morvel did not start" >&2; exit 1; }
"$probe" show 1 Morvel 700 key:ctrl+super+v key:Escape >/dev/null 2>&1 || echo "the first show took more than 10 s"

printf 'owner %s' 0 >"$work/text"
times=()
for round in $(seq "$rounds"); do
    xclip -selection clipboard -quiet -i "$work/text" >/dev/null 2>&1 &
    owner=$!
    started+=($owner)
    sleep 0.3
    kill -STOP "$owner"
    sleep 0.2
    ms=$({ "$probe" show 1 Morvel 700 key:ctrl+super+v key:Escape 2>/dev/null || true; } | awk '/first show/ {print $(NF - 1)}')
    # xprobe gives up after 10 s.
    echo "round $round: ${ms:-no popup within 10 s,} ms"
    times+=("${ms:-10000}")
    { kill -KILL "$owner" && wait "$owner"; } 2>/dev/null || true
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END { printf "median %s ms, worst %s ms\n", a[int(NR * 0.5 + 0.5)], a[NR] }'
