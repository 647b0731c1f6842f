#!/usr/bin/env bash
# A big text copied into the real morvel on a private X server (a history of 1,000 clips, the
# capture log off): the offer helper serves one text of the given size (200 MB by default). Prints
# the time from the copy until the store file holds the clip, and morvel's resident memory before,
# at its peak during the capture, and 5 s after.
# It also asks morvel over D-Bus, call after call, for something its main thread answers: the
# slowest answers are its longest stalls during the capture.
#   bench/app/bigcopy.sh [megabytes] [clips]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVEL_BUILD_DIR:-$root/build}
megabytes=${1:-200}
clips=${2:-1000}
morvel=$build/app/morvel seed=$build/bench/seed_store offer=$build/tests/e2e/offer
for program in "$morvel" "$seed" "$offer"; do
    [[ -x $program ]] || { echo "bigcopy: $program is not built" >&2; exit 1; }
done
command -v xclip >/dev/null || { echo "bigcopy: xclip is missing" >&2; exit 1; }
probe=$root/bench/app/copy_probe.py

source "$root/bench/app/desktop.sh"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

home=$work/morvel
seeded_home "$home" "$clips" false
store=$home/.local/share/Morvel/morvel.store
launch_morvel_in "$home"
COPY_PROBE_LABEL="warming up" python3 "$probe" "$store" warm 240 || { echo "bigcopy: morvel captured nothing" >&2; exit 1; }
sleep 3  # the start's work is over
python3 "$probe" "$store" big "$megabytes" "$offer" "$app"
kill -TERM "$app"
wait "$app" 2>/dev/null || true
