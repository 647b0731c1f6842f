#!/usr/bin/env bash
# Memory per clip of the whole program: morvel's own memory (anonymous, from /proc/PID/smaps_rollup)
# once it has started with a history of 0, 10,000 and 100,000 texts of realistic lengths (20 to 2,000
# characters, about 430 on average; made by seed_store), and the growth per clip. Then CopyQ, when
# installed, side by side on the same 10,000 texts (one CopyQ tab holds at most 10,000 items):
# with its window never shown, and after showing it. Each program runs on a private X server with a
# fresh home. Prints a table in KiB.
#   bench/app/memory.sh [path/to/morvel]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVEL_BUILD_DIR:-$root/build}
morvel=${1:-$build/app/morvel}
seed=$build/bench/seed_store
[[ -x $morvel && -x $seed ]] || { echo "memory: build morvel and seed_store first" >&2; exit 1; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

source "$root/bench/app/desktop.sh"

# A fresh home: $home, with the runtime folder the programs expect.
fresh_home() {
    home=$work/home-$1
    mkdir -p "$home/run"
    chmod 700 "$home/run"
}

# Runs a command in $home; `env` execs it, so $! of a background run is the program's own.
in_home() {
    env HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/.local/share" \
        XDG_CONFIG_HOME="$home/.config" "$@"
}
in_home_background() {
    env HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/.local/share" \
        XDG_CONFIG_HOME="$home/.config" "$@" >/dev/null 2>&1 &
    pid=$!
    started+=("$pid")
}

declare -A morvel_kib
for n in 0 10000 100000; do
    fresh_home "morvel-$n"
    in_home "$seed" "$home/.local/share" "$home/.config" "$n" "$work/texts-$n"
    in_home_background "$morvel"
    morvel_kib[$n]=$(settled_kib "$pid")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done

per_clip() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.3f", (b - a) / n }'; }

printf '\n%-44s %12s %14s\n' "program" "memory KiB" "KiB per clip"
printf '%-44s %12s %14s\n' "morvel, no clips" "${morvel_kib[0]}" "-"
for n in 10000 100000; do
    printf '%-44s %12s %14s\n' "morvel, $n texts" "${morvel_kib[$n]}" \
        "$(per_clip "${morvel_kib[0]}" "${morvel_kib[$n]}" "$n")"
done

if ! command -v copyq >/dev/null; then
    echo "CopyQ is not installed (Debian package copyq): no side-by-side figures"
    exit 0
fi

# CopyQ: a server started in the fresh home, driven by its command line.
start_copyq() {
    in_home_background copyq
    copyq_pid=$pid
    for _ in $(seq 100); do in_home copyq count >/dev/null 2>&1 && return 0; sleep 0.2; done
    echo "memory: CopyQ did not start" >&2
    return 1
}
stop_copyq() {
    in_home copyq exit >/dev/null 2>&1 || kill "$copyq_pid"
    wait "$copyq_pid" 2>/dev/null || true
}
# The texts are NUL-separated; the script avoids backslashes, which copyq's command line rewrites.
add_texts() {
    in_home copyq eval "
        var f = new File('$1'); f.openReadOnly(); var all = str(f.readAll()); f.close();
        var items = all.split(String.fromCharCode(0)); items.pop();
        for (var i = items.length - 1; i >= 0; i -= 100)
            add.apply(this, items.slice(Math.max(0, i - 99), i + 1));" >/dev/null
}

declare -A copyq_kib
for n in 0 10000; do
    fresh_home "copyq-$n"
    start_copyq
    in_home copyq config maxitems 10000 >/dev/null
    if ((n > 0)); then
        add_texts "$work/texts-$n"
        stop_copyq
        start_copyq  # the items as a start loads them from disk
    fi
    [[ $(in_home copyq count) == "$n" ]] || { echo "memory: CopyQ holds $(in_home copyq count) items, not $n" >&2; exit 1; }
    copyq_kib[hidden-$n]=$(settled_kib "$copyq_pid")
    in_home copyq show
    copyq_kib[shown-$n]=$(settled_kib "$copyq_pid")
    stop_copyq
done

for state in hidden shown; do
    printf '%-44s %12s %14s\n' "CopyQ $(copyq --version | head -1 | awk '{print $NF}'), window $state, no items" \
        "${copyq_kib[$state-0]}" "-"
    printf '%-44s %12s %14s\n' "CopyQ, window $state, 10000 texts" "${copyq_kib[$state-10000]}" \
        "$(per_clip "${copyq_kib[$state-0]}" "${copyq_kib[$state-10000]}" 10000)"
done
