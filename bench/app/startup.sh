#!/usr/bin/env bash
# Start-up time of the whole program: from exec of morvel to its tray icon embedded in the tray,
# on a private X server with a tray host, each run with a fresh home (no clips yet). Prints every
# run and the median in milliseconds.
#   bench/app/startup.sh [path/to/morvel] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
morvel=${1:-${MORVEL_BUILD_DIR:-$root/build}/app/morvel}
runs=${2:-15}
[[ -x $morvel ]] || { echo "startup: $morvel is not built" >&2; exit 1; }

work=$(mktemp -d)
started=()
cleanup() {
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
started+=($!)
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
eval "$(dbus-launch --sh-syntax)"
started+=("$DBUS_SESSION_BUS_PID")
trayer --edge top --align right --widthtype pixel --width 200 --height 24 >/dev/null 2>&1 &
started+=($!)
sleep 1
export QT_QPA_PLATFORM=xcb

# True once a morvel window sits below a top-level window: the tray has embedded the icon. Only
# one morvel runs on this server, and one xwininfo per poll keeps the polling cheap and even.
embedded() {
    xwininfo -root -tree 2>/dev/null | grep -qE '^ {6,}0x[0-9a-f]+ .*\("morvel" '
}

now_ns() { date +%s%N; }
times=()
for run in $(seq "$runs"); do
    home=$work/home$run
    mkdir -p "$home/run"
    chmod 700 "$home/run"
    start=$(now_ns)
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$home/run" "$morvel" >/dev/null 2>&1 &
    pid=$!
    until embedded; do
        (( $(now_ns) - start < 10000000000 )) || { echo "run $run: no tray icon after 10 s" >&2; exit 1; }
    done
    ms=$(( ($(now_ns) - start) / 1000000 ))
    times+=("$ms")
    echo "run $run: $ms ms"
    kill -TERM "$pid"
    wait "$pid" || true
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}')
echo "start to tray icon, no clips: median $median ms over $runs runs"
