#!/usr/bin/env bash
# Copy to clip on a private X server, with the real morvel and a history of the given number of
# clips (made by seed_store), once with the capture log off and once with it on:
# - texts copied with xclip, a varying pause apart;
# - a program offering a text beside an 8 MB form that Morvel does not keep (the offer helper);
# - xterm copying a text (OSC 52) and quitting at once, 25 times: how many are stored, and how many
#   the clipboard still gives once xterm has gone;
# - a program copying 20 MB of text and quitting, and another copying 0 to 100 ms later, 6 times:
#   how often that copy is stored.
# The time is from the copy until the store file holds the clip (bench/app/copy_probe.py looks at
# it every millisecond). Then the xclip copies side by side with CopyQ, with as many items (at most
# 10,000, the most a CopyQ tab holds), when CopyQ is installed. Prints the median, 95th percentile
# and worst in milliseconds for each.
#   bench/app/copy.sh [clips] [copies]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVEL_BUILD_DIR:-$root/build}
clips=${1:-100000}
copies=${2:-40}
morvel=$build/app/morvel seed=$build/bench/seed_store offer=$build/tests/e2e/offer
for program in "$morvel" "$seed" "$offer"; do
    [[ -x $program ]] || { echo "copy: $program is not built" >&2; exit 1; }
done
for tool in xclip xterm; do command -v "$tool" >/dev/null || { echo "copy: $tool is missing" >&2; exit 1; }; done
probe=$root/bench/app/copy_probe.py

source "$root/bench/app/desktop.sh"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

# morvel_run <log on: true|false>: Morvel in a seeded home of its own, through the three kinds of copy.
morvel_run() {
    local log=$1 home=$work/morvel-$1
    local label="capture log $([[ $1 == true ]] && echo on || echo off), $clips clips"
    seeded_home "$home" "$clips" "$log"
    local store=$home/.local/share/Morvel/morvel.store
    local app
    launch_morvel_in "$home"
    # The watcher starts once the store is open: copy until it has taken one.
    COPY_PROBE_LABEL="warming up" python3 "$probe" "$store" warm 240 || { echo "copy: morvel captured nothing" >&2; exit 1; }
    COPY_PROBE_LABEL=$label python3 "$probe" "$store" xclip "$copies"
    COPY_PROBE_LABEL=$label python3 "$probe" "$store" offer "$copies" "$offer"
    COPY_PROBE_LABEL=$label python3 "$probe" "$store" xterm 25
    COPY_PROBE_LABEL=$label python3 "$probe" "$store" handover 6 "$offer"
    kill -TERM "$app"
    wait "$app" 2>/dev/null || true
}
morvel_run false
morvel_run true

# CopyQ, with xclip copies as above; its time is a script in CopyQ that looks at its newest item
# every 2 ms.
clock_ms() { local t=$EPOCHREALTIME; ms=$((${t//[.,]/} / 1000)); }
stats() { # label, values...
    local label=$1
    shift
    printf '%s\n' "$@" | sort -n | awk -v label="$label" '{a[NR] = $1}
        END { printf "%s: %d copies, copy to clip median %d ms, p95 %d ms, worst %d ms\n", label, NR,
              a[int(NR * 0.5 + 0.5)], a[int(NR * 0.95 + 0.5)], a[NR] }'
}
copy() { printf '%s' "$1" | xclip -selection clipboard -i; }
# The pause after copy i: 300 to 549 ms.
pause() { sleep "0.$((300 + ($1 * 37) % 250))"; }
text_of() { echo "copy number $1 of the side-by-side benchmark"; }

if ! copyq_with_items "$clips"; then
    echo "CopyQ is not installed (Debian package copyq): no comparison"
    exit 0
fi
# Its newest item, watched from inside: the epoch milliseconds and the text of each new one.
# (CopyQ reads escapes in its arguments, so the script writes no backslash.)
cq eval "var last = str(read(0)); var seen = 0;
while (seen < $copies) {
    var text = str(read(0));
    if (text != last) {
        print(String(new Date().getTime()) + ' ' + text + String.fromCharCode(10));
        last = text;
        seen = seen + 1;
    }
    sleep(2);
}" >"$work/copyq.times" 2>&1 &
watch=$!
started+=($watch)
sleep 0.5
copyq_times=()
for i in $(seq "$copies"); do
    text=$(text_of "$i")
    clock_ms
    copied=$ms
    copy "$text"
    for _ in $(seq 500); do grep -q " $text\$" "$work/copyq.times" && break; sleep 0.01; done
    stored=$(grep " $text\$" "$work/copyq.times" | cut -d' ' -f1)
    [[ -n $stored ]] || { echo "copy: CopyQ did not take copy $i" >&2; exit 1; }
    copyq_times+=($((stored - copied)))
    pause "$i"
done
stats "CopyQ $(cq version 2>/dev/null | head -1 | awk '{print $NF}'), $(cq count) items" "${copyq_times[@]}"
echo "machine after: load $(cut -d' ' -f1-3 /proc/loadavg)"
