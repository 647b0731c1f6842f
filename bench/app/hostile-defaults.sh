#!/usr/bin/env bash
# Start-up of the whole program when defaults.json is no regular file, on a private desktop, each
# in a fresh home: a named pipe nothing writes into, and a link to /dev/zero. Prints for each the
# time from exec to the first window (a first start shows the onboarding), or "none" within the
# time limit, and the peak memory (VmHWM) by then. The program runs under a memory cap, so that a
# reader without a bound stops at the cap instead of taking the machine.
#   bench/app/hostile-defaults.sh [path/to/morvel] [seconds, default 10] [memory cap in MiB, default 2048]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
morvel=${1:-${MORVEL_BUILD_DIR:-$root/build}/app/morvel}
limit=${2:-10}
cap=${3:-2048}
[[ -x $morvel ]] || { echo "hostile-defaults: $morvel is not built" >&2; exit 1; }
source "$root/bench/app/desktop.sh"

for kind in pipe zero; do
    home=$work/$kind
    mkdir -p "$home/.config/Morvel" "$home/run"
    chmod 700 "$home/run"
    case $kind in
    pipe) mkfifo "$home/.config/Morvel/defaults.json" ;;
    zero) ln -s /dev/zero "$home/.config/Morvel/defaults.json" ;;
    esac
    start=$EPOCHREALTIME
    env HOME="$home" XDG_RUNTIME_DIR="$home/run" prlimit --as=$((cap << 20)) -- "$morvel" >"$work/$kind.log" 2>&1 &
    app=$!
    started+=($app)
    shown=none peak=0
    while awk -v s="$start" -v l="$limit" -v n="$EPOCHREALTIME" 'BEGIN {exit !(n - s < l)}'; do
        now=$(awk '/VmHWM/ {print $2}' "/proc/$app/status" 2>/dev/null) && ((${now:-0} > peak)) && peak=$now
        if xdotool search --onlyvisible --pid "$app" >/dev/null 2>&1; then
            shown=$(awk -v s="$start" -v n="$EPOCHREALTIME" 'BEGIN {printf "%.0f ms", (n - s) * 1000}')
            break
        fi
        if ! kill -0 "$app" 2>/dev/null || grep -q 'terminate called' "$work/$kind.log"; then
            shown=$(awk -v s="$start" -v n="$EPOCHREALTIME" 'BEGIN {printf "ended after %.0f ms", (n - s) * 1000}')
            shown="$shown: $(grep -o 'what(): .*' "$work/$kind.log" || tail -1 "$work/$kind.log")"
            break
        fi
        sleep 0.05
    done
    printf 'defaults.json as a %s: first window %s; peak memory %s MiB\n' "$kind" "$shown" $((peak / 1024))
    kill -KILL "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
done
