#!/usr/bin/env bash
# Hotkey to popup: from the press of Ctrl+Super+V until the popup panel is mapped and has drawn,
# with a history of the given number of clips (made by seed_store), on a private X server with a
# window manager and a tray; then the same for CopyQ's `copyq show` with as many items (at most
# 10,000, the most a CopyQ tab holds), when CopyQ is installed. Prints every round and the median and 95th percentile in milliseconds.
#   bench/app/popup.sh [clips] [rounds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVEL_BUILD_DIR:-$root/build}
clips=${1:-100000}
rounds=${2:-30}
morvel=$build/app/morvel seed=$build/bench/seed_store probe=$build/bench/xprobe
for program in "$morvel" "$seed" "$probe"; do [[ -x $program ]] || { echo "popup: $program is not built" >&2; exit 1; }; done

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
openbox >/dev/null 2>&1 &
started+=($!)
trayer --edge top --align right --widthtype pixel --width 200 --height 24 >/dev/null 2>&1 &
started+=($!)
export QT_QPA_PLATFORM=xcb
sleep 1
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

# Morvel with the seeded history.
home=$work/morvel
mkdir -p "$home/run"
chmod 700 "$home/run"
"$seed" "$home/.local/share" "$home/.config" "$clips" >/dev/null
python3 - "$home/.config/Morvel/defaults.json" <<'PY'
import json, sys
path = sys.argv[1]
with open(path) as f:
    defaults = json.load(f)
defaults["captureDiagnostics"] = True
with open(path, "w") as f:
    json.dump(defaults, f)
PY
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$home/run" "$morvel" >/dev/null 2>&1 &
app=$!
started+=($app)
log=$home/.local/share/Morvel/diagnostics.log
for _ in $(seq 200); do grep -qs 'hotkeys registered' "$log" && break; sleep 0.1; done
sleep 5  # the store loads and the popup view is built
echo "Morvel, $clips clips: Ctrl+Super+V until the popup is shown and drawn"
"$probe" show "$rounds" Morvel 700 key:ctrl+super+v key:Escape
kill "$app"
wait "$app" 2>/dev/null || true

if ! command -v copyq >/dev/null; then
    echo "CopyQ is not installed (Debian package copyq): no comparison"
    exit 0
fi
# CopyQ with as many items, in a home of its own.
chome=$work/copyq
mkdir -p "$chome/run"
chmod 700 "$chome/run"
copyq_env=(HOME="$chome" XDG_CONFIG_HOME="$chome/.config" XDG_DATA_HOME="$chome/.local/share" XDG_RUNTIME_DIR="$chome/run")
cq() { env "${copyq_env[@]}" copyq "$@"; }
cq >/dev/null 2>&1 &
server=$!
started+=($server)
for _ in $(seq 100); do cq eval 'true' >/dev/null 2>&1 && break; sleep 0.1; done
# A CopyQ tab holds at most 10,000 items.
items=$((clips < 10000 ? clips : 10000))
cq config maxitems "$items" >/dev/null
cq eval "for (var i = 0; i < $items; ++i) add('clip number ' + i + ' with some text to show');" >/dev/null
echo "CopyQ $(cq version 2>/dev/null | head -1 | awk '{print $NF}'), $(cq count) items: \`copyq show\` until its window is shown and drawn"
env "${copyq_env[@]}" "$probe" show "$rounds" CopyQ 200 "run:copyq show" "run:copyq hide"
