# Sourced by the whole-program benchmarks: a work folder ($work) and a private desktop (an X
# server, a session bus and a tray), all removed or stopped at exit with every PID the script
# adds to $started.
work=$(mktemp -d)
started=()
cleanup() {
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
started+=($!)
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
eval "$(dbus-launch --sh-syntax)"
started+=("$DBUS_SESSION_BUS_PID")
trayer --edge top --align right --widthtype pixel --width 200 --height 24 >/dev/null 2>&1 &
started+=($!)
sleep 1
export QT_QPA_PLATFORM=xcb

# A process's own memory (anonymous, KiB).
anonymous_kib() { awk '/^Anonymous:/ {print $2}' "/proc/$1/smaps_rollup"; }

# Waits until the process's anonymous memory has stayed the same for 2 s (at least 3 s after the
# start, at most 60 s) and prints it.
settled_kib() {
    local pid=$1 last=-1 same=0 now
    sleep 3
    for _ in $(seq 120); do
        kill -0 "$pid" 2>/dev/null || { echo "memory: process $pid ended" >&2; return 1; }
        now=$(anonymous_kib "$pid")
        if [[ $now == "$last" ]]; then
            ((++same >= 4)) && { echo "$now"; return 0; }
        else
            same=0
            last=$now
        fi
        sleep 0.5
    done
    echo "$now"
}

# A window manager, for the benchmarks that activate windows.
start_window_manager() {
    openbox >/dev/null 2>&1 &
    started+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "no window manager" >&2
    return 1
}

# seeded_home <folder> <clips> [log]: a home for morvel with a history of that many clips (made by
# $seed, seed_store) and the diagnostics log on (off when log is "false"), in
# <folder>/.local/share/Morvel/diagnostics.log.
seeded_home() {
    local home=$1 clips=$2 log=${3:-true}
    mkdir -p "$home/run"
    chmod 700 "$home/run"
    "$seed" "$home/.local/share" "$home/.config" "$clips" >/dev/null
    python3 - "$home/.config/Morvel/defaults.json" "$log" <<'PY'
import json, sys
path = sys.argv[1]
with open(path) as f:
    defaults = json.load(f)
defaults["captureDiagnostics"] = sys.argv[2] == "true"
with open(path, "w") as f:
    json.dump(defaults, f)
PY
}

# home_vars <home>: $vars, env's arguments that give a command that home's folders, not the caller's.
home_vars() { vars=(-u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$1" XDG_RUNTIME_DIR="$1/run"); }

# morvel_env <home> <command...>: runs the command with that home's folders.
morvel_env() {
    local vars
    home_vars "$1"
    env "${vars[@]}" "${@:2}"
}

# launch_morvel_in <home> [NAME=value...]: Morvel in that home with those variables, in the
# background ($app, stopped at exit). env itself goes in the background and becomes Morvel, so $app
# is Morvel's pid (a function in the background is a bash of its own, which measures would read).
launch_morvel_in() {
    local vars
    home_vars "$1"
    env "${vars[@]}" "${@:2}" "$morvel" >/dev/null 2>&1 &
    app=$!
    started+=($app)
}

# start_morvel_in <home>: Morvel in that seeded home ($app), once its hotkeys are taken and its
# store and popup view have had time to load; false when it did not start.
start_morvel_in() {
    local home=$1 _
    launch_morvel_in "$home"
    for _ in $(seq 200); do grep -qs 'hotkeys registered' "$home/.local/share/Morvel/diagnostics.log" && break; sleep 0.1; done
    grep -qs 'hotkeys registered' "$home/.local/share/Morvel/diagnostics.log" || return 1
    sleep 5 # the store loads and the popup view is built
}

# copyq_with_items <n>: CopyQ (when installed; false when not) in a home of its own, holding n
# made-up items (at most 10,000, the most a CopyQ tab holds); `cq` runs a copyq command against
# it and $copyq_env is its environment.
copyq_with_items() {
    command -v copyq >/dev/null || return 1
    local chome=$work/copyq items=$(($1 < 10000 ? $1 : 10000))
    mkdir -p "$chome/run"
    chmod 700 "$chome/run"
    copyq_env=(HOME="$chome" XDG_CONFIG_HOME="$chome/.config" XDG_DATA_HOME="$chome/.local/share"
               XDG_RUNTIME_DIR="$chome/run")
    cq >/dev/null 2>&1 &
    started+=($!)
    for _ in $(seq 100); do cq eval 'true' >/dev/null 2>&1 && break; sleep 0.1; done
    cq config maxitems "$items" >/dev/null
    cq eval "for (var i = 0; i < $items; ++i) add('clip number ' + i + ' with some text to show');" >/dev/null
}
cq() { env "${copyq_env[@]}" copyq "$@"; }
