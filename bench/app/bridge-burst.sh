#!/usr/bin/env bash
# Bridge work in flight: the running morvel (a history of 1,000 clips, the capture log off) on a
# private X server, its bridge socket flooded by local peers (bench/app/bridge_burst.py), each
# burst in a fresh home: 8 connections x 16 recognitions of an 18 MB picture, then 4 connections
# x 16 saves of a 20 MB text. Prints the answers by kind, a well-behaved peer's recognitions
# meanwhile, morvel's resident memory, and for the texts what was saved and how.
#   bench/app/bridge-burst.sh [ocr|text|both]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVEL_BUILD_DIR:-$root/build}
which=${1:-both}
morvel=$build/app/morvel seed=$build/bench/seed_store
for program in "$morvel" "$seed"; do
    [[ -x $program ]] || { echo "bridge-burst: $program is not built" >&2; exit 1; }
done

source "$root/bench/app/desktop.sh"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

# burst <name> <kind> <connections> <requests> <megabytes>
burst() {
    local home=$work/$1
    seeded_home "$home" 1000 false
    # A copy outside its build tree (an earlier build, for comparison) is not offered the move.
    python3 - "$home/.config/Morvel/defaults.json" "$(dirname "$(realpath "$morvel")")" <<'PY'
import json, sys
with open(sys.argv[1]) as f:
    defaults = json.load(f)
defaults["morvel.move.declinedPath"] = sys.argv[2]
with open(sys.argv[1], "w") as f:
    json.dump(defaults, f)
PY
    local app
    launch_morvel_in "$home"
    local data=$home/.local/share/Morvel
    for _ in $(seq 300); do [[ -S $data/bridge.sock ]] && break; sleep 0.1; done
    [[ -S $data/bridge.sock ]] || { echo "bridge-burst: morvel opened no socket" >&2; return 1; }
    sleep 5  # the start's work is over
    python3 "$root/bench/app/bridge_burst.py" "$data" "$app" "$2" "$3" "$4" "$5"
    kill -TERM "$app"
    wait "$app" 2>/dev/null || true
}

[[ $which == text ]] || burst ocr ocr 8 16 18
[[ $which == ocr ]] || burst text text 4 16 20
