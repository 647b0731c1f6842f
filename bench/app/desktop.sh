# Sourced by the whole-program benchmarks: a work folder ($work) and a private desktop (an X
# server, a session bus and a tray), all removed or stopped at exit with every PID the script
# adds to $started.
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
trayer --edge top --align right --widthtype pixel --width 200 --height 24 >/dev/null 2>&1 &
started+=($!)
sleep 1
export QT_QPA_PLATFORM=xcb
