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

source "$root/bench/app/desktop.sh"
start_window_manager
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

# Morvel with the seeded history.
home=$work/morvel
seeded_home "$home" "$clips"
start_morvel_in "$home" || { echo "popup: morvel did not start" >&2; exit 1; }
echo "Morvel, $clips clips: Ctrl+Super+V until the popup is shown and drawn"
"$probe" show "$rounds" Morvel 700 key:ctrl+super+v key:Escape
kill "$app"
wait "$app" 2>/dev/null || true

if ! copyq_with_items "$clips"; then
    echo "CopyQ is not installed (Debian package copyq): no comparison"
    exit 0
fi
echo "CopyQ $(cq version 2>/dev/null | head -1 | awk '{print $NF}'), $(cq count) items: \`copyq show\` until its window is shown and drawn"
env "${copyq_env[@]}" "$probe" show "$rounds" CopyQ 200 "run:copyq show" "run:copyq hide"
