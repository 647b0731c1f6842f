#!/usr/bin/env bash
# Start-up time of the whole program: from exec of morvel to its tray icon embedded in the tray,
# on a private X server with a tray host, each run with a fresh home: no clips, or a history of
# the given number of clips (made by seed_store). Prints every run and the median in milliseconds.
#   bench/app/startup.sh [path/to/morvel] [runs] [clips]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVEL_BUILD_DIR:-$root/build}
morvel=${1:-$build/app/morvel}
runs=${2:-15}
clips=${3:-0}
seed=$build/bench/seed_store
[[ -x $morvel ]] || { echo "startup: $morvel is not built" >&2; exit 1; }
(( clips == 0 )) || [[ -x $seed ]] || { echo "startup: $seed is not built" >&2; exit 1; }

source "$root/bench/app/desktop.sh"

# The tray embeds the icon by moving its window from the root window into one of its own; xev
# reports each such move as it happens. Waiting for that report, rather than polling with a
# process per look, keeps the measuring off the CPU while morvel starts: a loop of xwininfo and
# date runs slowed the start it measured by half or more.
rootwindow=$(xwininfo -root | awk '/Window id:/ {print $4}')
coproc WATCH { exec stdbuf -oL xev -root -event substructure 2>/dev/null; }
started+=("$WATCH_PID")
sleep 0.2

# The wall clock in microseconds, in $us, without starting a process.
clock_us() { local t=$EPOCHREALTIME; us=${t//[.,]/}; }

# Waits until a morvel window is moved into another window than the root and sets $embedded_at
# to the moment the move was reported; fails after 10 s.
wait_embedded() {
    local deadline=$((SECONDS + 10)) line
    while ((SECONDS < deadline)) && read -r -t 10 -u "${WATCH[0]}" line; do
        [[ $line == ReparentNotify* ]] || continue
        clock_us
        read -r -u "${WATCH[0]}" line
        [[ $line =~ window\ (0x[0-9a-f]+),\ parent\ (0x[0-9a-f]+) ]] || continue
        [[ ${BASH_REMATCH[2]} != "$rootwindow" ]] || continue
        if xprop -id "${BASH_REMATCH[1]}" WM_CLASS 2>/dev/null | grep -q '= "morvel"'; then
            embedded_at=$us
            return 0
        fi
    done
    return 1
}

times=()
for run in $(seq "$runs"); do
    home=$work/home$run
    mkdir -p "$home/run"
    chmod 700 "$home/run"
    if (( clips > 0 )); then
        [[ -d $work/seeded ]] || "$seed" "$work/seeded/.local/share" "$work/seeded/.config" "$clips"
        cp -a "$work/seeded/." "$home/"
    else
        # A user who has been through the first-run window: a fresh one would get it instead of the tray.
        mkdir -p "$home/.config/Morvel"
        echo '{"morvel.onboarding.state": "completed"}' >"$home/.config/Morvel/defaults.json"
    fi
    # Reports left over from the last run.
    while read -r -t 0.2 -u "${WATCH[0]}" _; do :; done
    clock_us
    start=$us
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$home/run" "$morvel" >/dev/null 2>&1 &
    pid=$!
    wait_embedded || { echo "run $run: no tray icon after 10 s" >&2; kill "$pid" 2>/dev/null || true; exit 1; }
    ms=$(( (embedded_at - start) / 1000 ))
    times+=("$ms")
    echo "run $run: $ms ms"
    kill -TERM "$pid"
    wait "$pid" || true
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}')
what=$( (( clips > 0 )) && echo "$clips clips" || echo "no clips")
echo "start to tray icon, $what: median $median ms over $runs runs"
