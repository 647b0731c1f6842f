#!/usr/bin/env bash
# KeePassXC's copies, with the real morvel on a private X server, window manager and session bus, on
# the default settings. KeePassXC marks the password and the user name it copies as secret (the
# x-kde-passwordManagerHint form): neither is kept, and once KeePassXC has gone, by Quit or killed,
# the clipboard does not give it out.
#   password-manager.sh <morvel>
set -uo pipefail
morvel=$1
for tool in Xvfb openbox xclip xdotool python3 dbus-launch keepassxc keepassxc-cli; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() {
    echo "FAIL: $*"
    [[ -f $work/keepassxc.log ]] && tail -5 "$work/keepassxc.log"
    [[ -f $work/out.log ]] && tail -20 "$work/out.log"
    exit 1
}

start_morvel_on_defaults

password='Vx7-quill-Harbor-42' user='marta.secret.login'
vault=$work/vault.kdbx
printf 'master key\nmaster key\n' | keepassxc-cli db-create -p "$vault" >/dev/null 2>&1 || fail "no database"
printf 'master key\n%s\n' "$password" | keepassxc-cli add -u "$user" -p "$vault" "Mail" >/dev/null 2>&1 \
    || fail "no entry"
# Nothing of the two in the clips (a text may be kept deflated) nor anywhere in morvel's files.
kept_nowhere() {
    ! clips | grep -qF -e "$password" -e "$user" \
        && ! grep -rqaF -e "$password" -e "$user" "$home/.local/share/Morvel" "$XDG_RUNTIME_DIR" 2>/dev/null
}

# KeePassXC opens the vault with its one entry selected; Ctrl+C copies the password, Ctrl+B the user
# name. $1: how it goes away afterwards (quit or killed).
for ending in quit killed; do
    # A temporary folder of its own: a KeePassXC already running elsewhere would take the launch over.
    TMPDIR=$work keepassxc --pw-stdin "$vault" <<<'master key' >"$work/keepassxc.log" 2>&1 &
    keepassxc=$!
    pids+=($keepassxc)
    # Its window, once it shows the opened vault.
    window_of() { xdotool search --onlyvisible --pid "$keepassxc" --name '^vault.kdbx - KeePassXC$' 2>/dev/null | head -1; }
    has_window() { [[ -n $(window_of) ]]; }
    wait_for 30 has_window || fail "KeePassXC did not open the vault"
    xdotool windowactivate --sync "$(window_of)" >/dev/null 2>&1
    # Keys $1 until the clipboard holds $2 (the window takes keys a moment after it shows the vault).
    copies() {
        xdotool key "$1"
        sleep 0.3
        clipboard_is "$2"
    }
    for keys in "ctrl+c $password" "ctrl+b $user"; do
        wait_for 10 copies "${keys%% *}" "${keys#* }" || fail "KeePassXC did not copy with ${keys%% *} ($ending)"
        # The copy after it is kept, so the watcher is done with KeePassXC's.
        copied "after ${keys%% *}"
        wait_for 5 newest_has "after ${keys%% *}" || fail "the copy after KeePassXC's was not kept"
        kept_nowhere || fail "KeePassXC's copy with ${keys%% *} was kept ($ending)"
        xdotool windowactivate --sync "$(window_of)" >/dev/null 2>&1
        wait_for 10 copies "${keys%% *}" "${keys#* }" || fail "KeePassXC did not copy again ($ending)"
    done
    if [[ $ending == quit ]]; then xdotool key ctrl+q; else kill -KILL "$keepassxc"; fi
    wait_for 10 ended "$keepassxc" || fail "KeePassXC did not quit"
    wait "$keepassxc" 2>/dev/null
    sleep 1 # time for a clipboard manager to have taken the copy over
    served=$(xclip -selection clipboard -o 2>/dev/null)
    [[ $served != "$user" && $served != "$password" ]] || fail "the clipboard gives KeePassXC's copy after it was $ending"
    kept_nowhere || fail "KeePassXC's copy was kept after it was $ending"
done

kill -TERM "$app"
wait "$app"
[[ $? == 0 ]] || fail "morvel did not stop cleanly"
echo "e2e password manager: ok"
