#!/usr/bin/env bash
# Decompression bombs: grey PNGs of 16000×16000 pixels, 250 KB on disk and 244 MiB or more once
# decoded (bench/app/bomb.py). On a private X server with a tray, each run with a fresh home:
# - start-up with a history of <bombs> of them (made by seed_store): morvel's CPU time and peak
#   memory over its first <seconds> seconds; then how long SIGTERM takes to end it, sent then and
#   sent 3 s after another start;
# - one bomb copied with xclip into an empty history: morvel's peak memory, and what it logged.
#   bench/app/bombs.sh [path/to/morvel] [bombs] [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVEL_BUILD_DIR:-$root/build}
morvel=${1:-$build/app/morvel}
bombs=${2:-30}
seconds=${3:-20}
seed=$build/bench/seed_store
[[ -x $morvel && -x $seed ]] || { echo "bombs: build morvel and seed_store first" >&2; exit 1; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

source "$root/bench/app/desktop.sh"
python3 "$root/bench/app/bomb.py" "$work/bomb.png" 16000
echo "bomb: $(stat -c %s "$work/bomb.png") bytes, 16000×16000 grey"

ticks=$(getconf CLK_TCK)
cpu_seconds() { awk -v t="$ticks" '{printf "%.1f", ($14 + $15) / t}' "/proc/$1/stat"; }
peak_mib() { awk '/^VmHWM:/ {printf "%d", $2 / 1024}' "/proc/$1/status"; }

# start <home>: morvel in that home; $pid.
start() {
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$1" XDG_RUNTIME_DIR="$1/run" "$morvel" >>"$work/out.log" 2>&1 &
    pid=$!
    started+=("$pid")
}
# Sends SIGTERM to $pid and prints the milliseconds until it ended (at most 30 s).
term_ms() {
    local t0=$EPOCHREALTIME t1
    kill -TERM "$pid"
    for _ in $(seq 3000); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
    t1=$EPOCHREALTIME
    kill -0 "$pid" 2>/dev/null && { echo "still running after 30 s"; kill -KILL "$pid"; wait "$pid" 2>/dev/null || true; return; }
    wait "$pid" 2>/dev/null || true
    echo "$(( (${t1//[.,]/} - ${t0//[.,]/}) / 1000 )) ms"
}
# A home whose history holds $bombs bombs.
bomb_home() {
    local home=$work/$1
    mkdir -p "$home/run"
    chmod 700 "$home/run"
    "$seed" "$home/.local/share" "$home/.config" "$bombs" --pictures "$work/bomb.png" >/dev/null
    echo "$home"
}

home=$(bomb_home start)
start "$home"
sleep "$seconds"
echo "start with $bombs bombs stored: $(cpu_seconds "$pid") s of CPU and a peak of $(peak_mib "$pid") MiB in the first $seconds s"
echo "SIGTERM after $seconds s: ended in $(term_ms)"

home=$(bomb_home term)
start "$home"
sleep 3
echo "SIGTERM 3 s after the start: ended in $(term_ms)"

home=$work/copy
mkdir -p "$home/run" "$home/.config/Morvel"
chmod 700 "$home/run"
echo '{"captureDiagnostics": true, "morvel.onboarding.state": "completed"}' >"$home/.config/Morvel/defaults.json"
start "$home"
log=$home/.local/share/Morvel/diagnostics.log
for _ in $(seq 200); do grep -qs '  launch: Morvel ' "$log" && break; sleep 0.1; done
sleep 2
before=$(peak_mib "$pid")
xclip -selection clipboard -t image/png -i "$work/bomb.png"
for _ in $(seq 600); do grep -qs 'image: ' "$log" && break; sleep 0.1; done
sleep 3
echo "one bomb copied: peak $(peak_mib "$pid") MiB (before the copy: $before MiB); the log says: $(grep -o 'image: .*' "$log" | head -1)"
echo "SIGTERM: ended in $(term_ms)"
