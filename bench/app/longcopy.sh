#!/usr/bin/env bash
# A long line copied, then a short text 100 ms later, into the real morvel on a private X server
# with a history of the given number of clips and the default settings (diagnostics off): each
# one's time from the copy until the store file holds it (bench/app/copy_probe.py). Half the long
# lines are data addresses of a PNG.
#   bench/app/longcopy.sh [clips] [rounds] [kilobytes] [morvel]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVEL_BUILD_DIR:-$root/build}
clips=${1:-1000} rounds=${2:-6} kilobytes=${3:-200}
morvel=${4:-$build/app/morvel} seed=$build/bench/seed_store
for program in "$morvel" "$seed"; do [[ -x $program ]] || { echo "longcopy: $program is not built" >&2; exit 1; }; done
command -v xclip >/dev/null || { echo "longcopy: xclip is missing" >&2; exit 1; }
probe=$root/bench/app/copy_probe.py

source "$root/bench/app/desktop.sh"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $morvel"
home=$work/home
seeded_home "$home" "$clips" false
store=$home/.local/share/Morvel/morvel.store
launch_morvel_in "$home"
python3 "$probe" "$store" warm 240 || { echo "longcopy: morvel captured nothing" >&2; exit 1; }
COPY_PROBE_LABEL="$clips clips" python3 "$probe" "$store" longline "$rounds" "$kilobytes"
kill -TERM "$app"
wait "$app" 2>/dev/null || true
