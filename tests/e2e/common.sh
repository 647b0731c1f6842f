# Sourced by the end-to-end scripts: a private work folder ($work), removed at exit together with
# every process whose pid is in $pids; waiting for a condition against a deadline; morvel's tray icon.
# A script that passes fails all the same when the programs' output ($work/out.log) holds a warning
# of the QML engine.

work=$(mktemp -d)
pids=()
# A QML warning starts with the view's file and line (as tests/app/QmlWarnings.h reads them).
qml_warning='\.qml:[0-9]+(:[0-9]+)?: '
cleanup() {
    local status=$?
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    if ((status == 0)) && [[ -f $work/out.log ]] && grep -Eq "$qml_warning" "$work/out.log"; then
        echo "FAIL: QML warnings in the output:"
        grep -E "$qml_warning" "$work/out.log" | sort | uniq -c | sort -rn | head -20
        status=1
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

wait_for() { # seconds, command...
    local deadline=$((SECONDS + $1)); shift
    until "$@"; do ((SECONDS < deadline)) || return 1; sleep 0.05; done
}

# Saves a picture of window $1 ("root" for the screen) as $2 once it has stopped changing: two
# pictures a moment apart alike, within $3 seconds (default 5). False when it kept changing (the
# last picture is saved all the same) or could not be taken.
settled_picture() {
    local deadline=$((SECONDS + ${3:-5})) last='' now settled=1
    until now=$(import -window "$1" -depth 8 rgba:- 2>/dev/null | md5sum) && [[ $now == "$last" ]]; do
        ((SECONDS < deadline)) || { settled=0; break; }
        last=$now
        sleep 0.15
    done
    import -window "$1" "$2" 2>/dev/null && ((settled))
}

# Fills the clip store $1, whose one clip holds the text "seed clip", up to $2 clips: copies of it
# ("seed clip 1", …), each a second older. Morvel must not be running.
seed_history() {
    sqlite3 "$1" "
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $(($2 - 1)))
        INSERT INTO ClipRecord (id, contentData, categoryRaw, timestamp, isPinned, isSensitive)
        SELECT printf('00000000-0000-4000-8000-%012d', i),
               CAST(replace(CAST(contentData AS TEXT), 'seed clip', 'seed clip ' || i) AS BLOB),
               categoryRaw, timestamp - i, 0, 0 FROM ClipRecord, n"
}

# Whether process $1 has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }

# Whether morvel, whose log is $1, captures: its watcher starts a moment after the launch (once the
# history is open; a copy made before is what the clipboard held at the start, not a copy), and the
# browser bridge starts right after it and says so. $2: the bridge lines of the launches before.
capturing() { local lines; lines=$(grep -cs '  bridge: ' "$1"); ((${lines:-0} > ${2:-0})); }

# A private X server with screen $1 (e.g. 1280x800x24); exports DISPLAY. It must not reset when its
# last client leaves: a client connecting during the reset is turned away (openbox was, started
# while a check of the root window had just disconnected).
start_x_server() {
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    wait_for 20 test -s "$work/display" || { cat "$work/xvfb.log"; return 1; }
    export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
}

# openbox on $DISPLAY, once it manages the screen; what it said when it does not.
start_window_manager() {
    openbox >"$work/openbox.log" 2>&1 &
    local wm=$!
    pids+=($wm)
    wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || ended "$1"; }
    wait_for 60 wm_up "$wm" && ! ended "$wm" && return 0
    echo "openbox $(ended "$wm" && echo ended || echo 'still starting'):"
    cat "$work/openbox.log"
    return 1
}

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

# A session of its own on $DISPLAY: a private session bus, Qt on X11, and a private home ($home)
# with its runtime folder, exported as HOME and XDG_RUNTIME_DIR; $log and $store are where Morvel
# keeps its diagnostics and its clips there.
start_private_session() {
    eval "$(dbus-launch --sh-syntax)"
    pids+=("$DBUS_SESSION_BUS_PID")
    export QT_QPA_PLATFORM=xcb
    unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
    home=$work/home
    mkdir -p "$home/.config/Morvel" "$home/run"
    chmod 700 "$home/run"
    export HOME=$home XDG_RUNTIME_DIR=$home/run
    log=$home/.local/share/Morvel/diagnostics.log
    store=$home/.local/share/Morvel/morvel.store
}

# Starts Morvel (or the program $1) in the private session and waits until its hotkeys are set, which
# its diagnostics log says when the defaults ask for captureDiagnostics; with the log off, until its
# store file is there (the caller then waits for what it needs); $app is its process.
launch_morvel() {
    "${1:-$morvel}" >>"$work/out.log" 2>&1 &
    app=$!
    pids+=($app)
    if grep -qs '"captureDiagnostics": *true' "$home/.config/Morvel/defaults.json"; then
        wait_for 15 grep -qs 'hotkeys registered: ' "$log" || fail "morvel did not start"
    else
        wait_for 15 test -s "$store" || fail "morvel did not start"
    fi
}

# The stored clips' texts, newest first (`clips [how many]`, as helpers/clips.py prints them), what
# the newest holds and the program it came from; and whether the clipboard holds a text.
clips() { python3 "$(dirname "${BASH_SOURCE[0]}")/helpers/clips.py" "$store" "$@"; }
newest() { clips 1; }
newest_has() { newest | grep -q -- "$1"; }
newest_source() { sqlite3 "file:$store?mode=ro" "select sourceApp from ClipRecord order by timestamp desc limit 1" 2>/dev/null; }
clipboard_is() { [[ $(xclip -selection clipboard -o 2>/dev/null) == "$1" ]]; }
copied() { printf '%s' "$1" | xclip -selection clipboard; }
# Whether Morvel keeps copies yet (the watcher starts once the store is open).
warm() {
    copied "warming up"
    newest_has '"warming up"'
}

# A desktop (an X server, openbox, a private session) with Morvel on its default settings, past the
# onboarding, once it keeps copies.
start_morvel_on_defaults() {
    start_x_server 1280x800x24 || fail "Xvfb did not start"
    start_window_manager || fail "no window manager"
    start_private_session
    echo '{"morvel.onboarding.state": "completed"}' >"$home/.config/Morvel/defaults.json"
    launch_morvel
    wait_for 20 warm || fail "morvel captures nothing"
}

# Starts Morvel in the private session with a tray host running, and waits until its tray icon is
# embedded ($icon) and it watches the clipboard (the launch's bridge line, after those of the
# launches before); $app is its process.
start_with_tray() {
    local launches
    launches=$(grep -cs '  bridge: ' "$log")
    "$morvel" >>"$work/out.log" 2>&1 &
    app=$!
    pids+=($app)
    wait_for 10 tray_icon "$app" >/dev/null || fail "no tray icon"
    icon=$(tray_icon "$app")
    wait_for 15 capturing "$log" "${launches:-0}" || fail "morvel does not capture"
}

# The visible window of $app titled Settings.
settings_window() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        [[ $(xdotool getwindowname "$w" 2>/dev/null) == Settings ]] && { echo "$w"; return 0; }
    done
    return 1
}

# The question (a dialog window named Morvel) $app shows. The popup, which a preview of the skin may
# still show, has the same name.
question_window() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$app" --name '^Morvel$' 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && { echo "$w"; return 0; }
    done
    return 1
}

# The status menu of the program $app, whose tray icon is the window $icon: the menus it shows.
menus() { xdotool search --all --onlyvisible --pid "$app" --classname morvel 2>/dev/null | while read -r w; do
    [[ $w == "$icon" ]] && continue
    xwininfo -id "$w" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {if (w > 100 && h > 60) print "menu"}'
done; }
# A right click on the icon until its menu shows: under load the tray can still be placing the icon
# when the first click comes, and that click is lost.
open_menu() {
    local deadline=$((SECONDS + 10))
    while ((SECONDS < deadline)); do
        eval "$(xdotool getwindowgeometry --shell "$icon")"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
        wait_for 3 test -n "$(menus)" && return 0
    done
    return 1
}
