# Sourced by scripts/test and scripts/sanitize: a private desktop for the tests. Starts an X server on a
# display number it picks itself (Xvfb), a window manager (openbox), a system tray (trayer) and a D-Bus
# session bus; exports DISPLAY, DBUS_SESSION_BUS_ADDRESS and QT_QPA_PLATFORM; stops them all when the
# sourcing script exits.

desktop_started=()
desktop_stop() {
    for pid in "${desktop_started[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap desktop_stop EXIT

desktop_displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$desktop_displayfile" >/dev/null 2>&1 &
desktop_started+=($!)
for _ in $(seq 300); do
    [[ -s $desktop_displayfile ]] && break
    sleep 0.1
done
export DISPLAY=":$(tr -d '[:space:]' <"$desktop_displayfile")"
rm -f "$desktop_displayfile"

openbox >/dev/null 2>&1 &
desktop_started+=($!)

# A system tray for the tray icon (openbox has none).
trayer --edge top --align right --widthtype pixel --width 200 --height 24 >/dev/null 2>&1 &
desktop_started+=($!)

eval "$(dbus-launch --sh-syntax)"
desktop_started+=("$DBUS_SESSION_BUS_PID")

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
