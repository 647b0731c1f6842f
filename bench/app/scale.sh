#!/usr/bin/env bash
# The whole program at scale, side by side with CopyQ: histories of 10,000, 100,000 and 1,000,000
# texts of realistic lengths (about 438 bytes on average, made by seed_store), each on a private X
# server with a tray, and CopyQ with the same 10,000 texts (a CopyQ tab holds at most 10,000 items)
# when it is installed. One table of:
#   - start to main thread free: from exec until the main thread answered the last call over the
#     session bus that waited over 100 ms (xprobe start; the median of the quiet starts); CopyQ,
#     which is not on the bus, until its tray icon is embedded;
#   - the hotkey pressed 0.7 s after the tray icon came (the store is opening): until the popup is
#     mapped, and how many times it was (a press taken late is played again);
#   - CPU time to start: what the process used in the seconds xprobe followed it (not pinged, no key
#     pressed: 10 s and a second more per 40,000 clips);
#   - own (anonymous) memory per clip over the empty program's, with the popup never shown, shown
#     and closed again, at once and a minute later (the popup's session over, its search lets the
#     folded history go);
#   - disk per clip: the store's files after a start and a quit;
#   - wake-ups a second while idle (context switches of every thread, and of the main thread);
#   - in process: a keystroke until the strip is drawn and the main thread's CPU time meanwhile
#     (bench_app_popup, p95), a library search until drawn and a list frame scrolled by the wheel
#     (bench_app_library, p95).
#   bench/app/scale.sh [sizes...]        (default 10000 100000 1000000)
# Environment: SCALE_RUNS quiet starts per size (2), SCALE_IDLE seconds of idle (60; 0 skips),
# SCALE_INPROCESS=0 skips the in-process benchmarks, SCALE_WORK a folder for the seeded homes
# (they are large at a million).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVEL_BUILD_DIR:-$root/build}
morvel=$build/app/morvel seed=$build/bench/seed_store probe=$build/bench/xprobe
popupbench=$build/bench/bench_app_popup librarybench=$build/bench/bench_app_library
for program in "$morvel" "$seed" "$probe"; do [[ -x $program ]] || { echo "scale: $program is not built" >&2; exit 1; }; done
sizes=("$@")
((${#sizes[@]})) || sizes=(10000 100000 1000000)
runs=${SCALE_RUNS:-2}
idle=${SCALE_IDLE:-60}
inprocess=${SCALE_INPROCESS:-1}

source "$root/bench/app/desktop.sh"
homes=${SCALE_WORK:-$work}
mkdir -p "$homes"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

declare -A fig

# Each thread's context switches: "tid count" lines.
switches() {
    local status tid
    for status in /proc/"$1"/task/*/status; do
        tid=${status%/status}
        echo "${tid##*/} $(awk '/ctxt_switches/ {n += $2} END {print n}' "$status" 2>/dev/null)"
    done
}
# Wake-ups a second over $idle seconds, "all main": the switches of the threads there at the end
# (a pool thread that ends meanwhile takes its own with it).
wakeups() {
    local pid=$1 before
    before=$(switches "$pid")
    sleep "$idle"
    awk -v s="$idle" -v main="$pid" '
        NR == FNR { was[$1] = $2; next }
        { all += $2 - was[$1]; if ($1 == main) m = $2 - was[$1] }
        END { printf "%.1f %.1f", all / s, m / s }' <(echo "$before") <(switches "$pid")
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
per_clip() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.2f", (b - a) / n }'; }
bytes_of() { du -cb "$@" 2>/dev/null | tail -1 | cut -f1; }
field() { sed -n "s/^$2: \([0-9.]*\).*/\1/p" <<<"$1" | head -1; }
# Waits until no process of the pid is left (at most 60 s).
ended() { for _ in $(seq 600); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done; }

# follow <home> <seconds> <chord|-> [quiet]: starts morvel under xprobe, its main thread pinged over
# the session bus unless quiet (the pings cost it some CPU); sets $out and $pid.
follow() {
    local bus=com.velquor.morvel:/com/velquor/morvel:Activate
    [[ ${4:-} == quiet ]] && bus=-
    out=$(morvel_env "$1" "$probe" start "$2" morvel "$bus" "$3" Morvel "$morvel" 2>&1) || { echo "$out" >&2; return 1; }
    pid=$(field "$out" pid)
    started+=("$pid")
}
quit_morvel() {
    kill -TERM "$1" 2>/dev/null || true
    ended "$1"
}

for n in 0 "${sizes[@]}"; do
    home=$homes/morvel-$n
    rm -rf "$home"
    mkdir -p "$home/run"
    chmod 700 "$home/run"
    texts=/dev/null
    ((n == 10000)) && texts=$homes/texts-10000
    echo "seeding $n texts" >&2
    "$seed" "$home/.local/share" "$home/.config" "$n" "$texts" >/dev/null
    python3 - "$home/.config/Morvel/defaults.json" <<'PY'
import json, sys
with open(sys.argv[1]) as f:
    d = json.load(f)
d["morvel.onboarding.state"] = "completed"
with open(sys.argv[1], "w") as f:
    json.dump(d, f)
PY
    seconds=$((10 + n / 40000))
    # The first start runs what a store needs once (kept apart from the figures).
    follow "$home" "$seconds" -
    fig[first-$n]=$(field "$out" "main thread free")
    quit_morvel "$pid"
    store=$home/.local/share/Morvel
    ((n == 0)) || fig[disk-$n]=$(awk -v b="$(bytes_of "$store"/morvel.store* "$store/texts")" -v n="$n" \
        'BEGIN {printf "%.0f", b / n}')
    frees=()
    for run in $(seq "$runs"); do
        follow "$home" "$seconds" -
        frees+=("$(field "$out" "main thread free")")
        quit_morvel "$pid"
    done
    fig[free-$n]=$(printf '%s\n' "${frees[@]}" | median)
    # Unpinged: the CPU of the start, then memory and the idle wake-ups.
    follow "$home" "$seconds" - quiet
    fig[cpu-$n]=$(field "$out" cpu)
    fig[mem-hidden-$n]=$(settled_kib "$pid")
    xdotool key ctrl+super+v
    fig[mem-shown-$n]=$(settled_kib "$pid")
    xdotool key Escape
    fig[mem-closed-$n]=$(settled_kib "$pid")
    sleep 60
    fig[mem-later-$n]=$(settled_kib "$pid")
    if ((idle > 0)) && { ((n == 0)) || ((n == ${sizes[0]})); }; then
        fig[wake-$n]=$(wakeups "$pid")
    fi
    quit_morvel "$pid"
    follow "$home" "$seconds" ctrl+super+v quiet
    fig[hotkey-$n]="$(sed -n 's/.*window shown after \(-\?[0-9]*\) ms, shown \([0-9]*\) times/\1 ms, \2x/p' <<<"$out")"
    echo "$n clips:" >&2
    echo "$out" | sed 's/^/  /' >&2
    quit_morvel "$pid"
    ((n >= 1000000)) && [[ -z ${SCALE_WORK:-} ]] && rm -rf "$home"
done

if ((inprocess)) && [[ -x $popupbench && -x $librarybench ]]; then
    for n in "${sizes[@]}"; do
        echo "in-process benchmarks at $n clips" >&2
        p=$("$popupbench" "$n" 0 keys 2>&1 || true)
        fig[keys-$n]=$(sed -n 's/^keystroke to strip drawn: .* p95 \([0-9.]*\) ms.*/\1/p' <<<"$p")
        fig[keycpu-$n]=$(sed -n "s/^main thread's CPU from keystroke to strip drawn: .* p95 \([0-9.]*\) ms.*/\1/p" <<<"$p")
        l=$("$librarybench" "$n" 1 2>&1 || true)
        fig[search-$n]=$(sed -n 's/^search to frame drawn .* p95 *\([0-9.]*\) ms.*/\1/p' <<<"$l")
        fig[wheel-$n]=$(sed -n 's/^list scrolled 40 px a frame: each frame .* p95 *\([0-9.]*\) ms.*/\1/p' <<<"$l")
    done
fi

# CopyQ with the same 10,000 texts, driven by its command line in a home of its own.
copyq_ran=false
if command -v copyq >/dev/null && [[ -s $homes/texts-10000 ]]; then
    copyq_ran=true
    chome=$homes/copyq
    rm -rf "$chome"
    mkdir -p "$chome/run"
    chmod 700 "$chome/run"
    cenv=(HOME="$chome" XDG_CONFIG_HOME="$chome/.config" XDG_DATA_HOME="$chome/.local/share" XDG_RUNTIME_DIR="$chome/run")
    cq() { env "${cenv[@]}" copyq "$@"; }
    copyq_follow() {
        out=$(env "${cenv[@]}" "$probe" start 10 copyq - - CopyQ copyq 2>&1) || { echo "$out" >&2; return 1; }
        pid=$(field "$out" pid)
        started+=("$pid")
        for _ in $(seq 100); do cq count >/dev/null 2>&1 && return 0; sleep 0.2; done
    }
    copyq_quit() { cq exit >/dev/null 2>&1 || kill "$1"; ended "$1"; }
    copyq_follow
    fig[cq-free-0]=$(field "$out" "tray icon embedded")
    fig[cq-cpu-0]=$(field "$out" cpu)
    cq config maxitems 10000 >/dev/null
    fig[cq-mem-hidden-0]=$(settled_kib "$pid")
    cq show
    fig[cq-mem-shown-0]=$(settled_kib "$pid")
    cq hide
    fig[cq-mem-closed-0]=$(settled_kib "$pid")
    # The texts are NUL-separated; the script avoids backslashes, which copyq's command line rewrites.
    cq eval "
        var f = new File('$homes/texts-10000'); f.openReadOnly(); var all = str(f.readAll()); f.close();
        var items = all.split(String.fromCharCode(0)); items.pop();
        for (var i = items.length - 1; i >= 0; i -= 100)
            add.apply(this, items.slice(Math.max(0, i - 99), i + 1));" >/dev/null
    copyq_quit "$pid"
    fig[cq-disk-10000]=$(awk -v b="$(bytes_of "$chome"/.config/copyq/copyq_tab_*)" 'BEGIN {printf "%.0f", b / 10000}')
    frees=() cpus=()
    for _ in $(seq "$runs"); do
        copyq_follow
        frees+=("$(field "$out" "tray icon embedded")")
        cpus+=("$(field "$out" cpu)")
        [[ $(cq count) == 10000 ]] || echo "scale: CopyQ holds $(cq count) items" >&2
        fig[cq-mem-hidden-10000]=$(settled_kib "$pid")
        cq show
        fig[cq-mem-shown-10000]=$(settled_kib "$pid")
        cq hide
        fig[cq-mem-closed-10000]=$(settled_kib "$pid")
        ((idle > 0)) && [[ -z ${fig[cq-wake-10000]:-} ]] && fig[cq-wake-10000]=$(wakeups "$pid")
        copyq_quit "$pid"
    done
    fig[cq-free-10000]=$(printf '%s\n' "${frees[@]}" | median)
    fig[cq-cpu-10000]=$(printf '%s\n' "${cpus[@]}" | median)
fi

# The table.
cols=("${sizes[@]}")
row() { printf '%-52s' "$1"; shift; printf ' %16s' "$@"; printf '\n'; }
header=()
for n in "${cols[@]}"; do header+=("morvel $n"); done
$copyq_ran && header+=("CopyQ 10000")
echo
row "figure" "${header[@]}"
values() { # <key prefix> [copyq key]
    local out=() n
    for n in "${cols[@]}"; do out+=("${fig[$1-$n]:--}"); done
    $copyq_ran && out+=("${2:--}")
    printf '%s\n' "${out[@]}"
}
mapfile -t v < <(values free "${fig[cq-free-10000]:-}"); row "start -> main thread free (ms)" "${v[@]}"
mapfile -t v < <(values first); row "  first start after seeding (ms)" "${v[@]}"
mapfile -t v < <(values hotkey); row "hotkey while opening -> popup mapped, times" "${v[@]}"
mapfile -t v < <(values keys); row "keystroke -> strip drawn p95 (ms, in process)" "${v[@]}"
mapfile -t v < <(values keycpu); row "  main thread's CPU of it p95 (ms, in process)" "${v[@]}"
mapfile -t v < <(values search); row "library search -> drawn p95 (ms, in process)" "${v[@]}"
mapfile -t v < <(values wheel); row "library list wheel frame p95 (ms, in process)" "${v[@]}"
for state in hidden shown closed later; do
    out=()
    for n in "${cols[@]}"; do out+=("$(per_clip "${fig[mem-$state-0]}" "${fig[mem-$state-$n]}" "$n")"); done
    $copyq_ran && [[ $state != later ]] && out+=("$(per_clip "${fig[cq-mem-$state-0]}" "${fig[cq-mem-$state-10000]}" 10000)")
    label="popup $state"
    [[ $state == later ]] && label="a minute after closing"
    row "own memory per clip, $label (KiB)" "${out[@]}"
done
out=()
for n in "${cols[@]}"; do out+=("$((fig[mem-shown-$n] / 1024))"); done
$copyq_ran && out+=("$((fig[cq-mem-shown-10000] / 1024))")
row "  own memory, popup shown (MiB)" "${out[@]}"
mapfile -t v < <(values disk "${fig[cq-disk-10000]:-}"); row "disk per text clip (bytes)" "${v[@]}"
mapfile -t v < <(values wake "${fig[cq-wake-10000]:-}"); row "idle wake-ups/s: all, main thread" "${v[@]}"
mapfile -t v < <(values cpu "${fig[cq-cpu-10000]:-}"); row "CPU to start (s)" "${v[@]}"
row "  with no clips: main thread free (ms), CPU (s)" "${fig[free-0]} ms, ${fig[cpu-0]} s" \
    "$($copyq_ran && echo "CopyQ: ${fig[cq-free-0]} ms, ${fig[cq-cpu-0]} s")"
row "  with no clips: idle wake-ups/s" "${fig[wake-0]:--}"
