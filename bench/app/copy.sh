#!/usr/bin/env bash
# Copy to clip, side by side with CopyQ, on a private X server: the same texts copied with xclip,
# a varying pause apart (so that each copy lands anywhere in Morvel's 0.25 s poll), first into the
# real morvel with a history of the given number of clips (made by seed_store), then into CopyQ
# with as many items (at most 10,000, the most a CopyQ tab holds), when CopyQ is installed.
# Morvel's time is the diagnostics log's stamp of the copy's "captured on first read" line (the
# store has taken the clip then); CopyQ's, a script in CopyQ that looks at its newest item every
# 2 ms. Prints the median, 95th percentile and worst in milliseconds for each.
#   bench/app/copy.sh [clips] [copies]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVEL_BUILD_DIR:-$root/build}
clips=${1:-100000}
copies=${2:-40}
morvel=$build/app/morvel seed=$build/bench/seed_store
for program in "$morvel" "$seed"; do [[ -x $program ]] || { echo "copy: $program is not built" >&2; exit 1; }; done

source "$root/bench/app/desktop.sh"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

# The wall clock in milliseconds, in $ms, without starting a process.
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

# Morvel with the seeded history; log stamps in UTC, so that they compare with the epoch.
home=$work/morvel
seeded_home "$home" "$clips"
log=$home/.local/share/Morvel/diagnostics.log
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME TZ=UTC HOME="$home" XDG_RUNTIME_DIR="$home/run" "$morvel" >/dev/null 2>&1 &
app=$!
started+=($app)
captures() { grep -c 'captured on first read' "$log" 2>/dev/null || true; }
# The watcher starts once the store is open: copy until it has taken one.
for attempt in $(seq 60); do
    before=$(captures)
    copy "warming up $attempt"
    sleep 0.5
    (($(captures) > before)) && break
done
(($(captures) > 0)) || { echo "copy: morvel captured nothing" >&2; exit 1; }

morvel_times=()
for i in $(seq "$copies"); do
    before=$(captures)
    clock_ms
    copied=$ms
    copy "$(text_of "$i")"
    for _ in $(seq 500); do (($(captures) > before)) && break; sleep 0.01; done
    (($(captures) > before)) || { echo "copy: morvel did not capture copy $i" >&2; exit 1; }
    stamp=$(grep 'captured on first read' "$log" | tail -1 | cut -d' ' -f1)
    IFS=':.' read -r h m s milli <<<"$stamp"
    stored=$(((10#$h * 3600 + 10#$m * 60 + 10#$s) * 1000 + 10#$milli))
    latency=$(((stored - copied % 86400000 + 86400000) % 86400000))
    morvel_times+=("$latency")
    pause "$i"
done
kill -TERM "$app"
wait "$app" 2>/dev/null || true
stats "Morvel, $clips clips" "${morvel_times[@]}"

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
