# Sourced by the end-to-end scripts: a private work folder ($work), removed at exit together with
# every process whose pid is in $pids; waiting for a condition against a deadline; morvel's tray icon.

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

wait_for() { # seconds, command...
    local deadline=$((SECONDS + $1)); shift
    until "$@"; do ((SECONDS < deadline)) || return 1; sleep 0.1; done
}

# Whether process $1 has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }

# The icon window of process $1 once the tray has embedded it (its parent is no longer the root).
tray_icon() {
    local w
    for w in $(xdotool search --all --pid "$1" --classname morvel 2>/dev/null); do
        if ! xwininfo -id "$w" -tree 2>/dev/null | grep -q 'Parent window id: .*(the root window)'; then
            local width
            width=$(xwininfo -id "$w" | awk '/Width:/ {print $2}')
            if ((width <= 64)); then echo "$w"; return 0; fi
        fi
    done
    return 1
}
