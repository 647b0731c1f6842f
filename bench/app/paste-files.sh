#!/usr/bin/env bash
# File clips and the runtime folder ($XDG_RUNTIME_DIR, a small RAM disk on most desktops), with the
# real morvel on a private X server and its default settings: three documents of <megabytes> MB
# copied as a file manager copies them (the offer helper, quitting a moment later, so that Morvel
# serves the clip), one of them twice more; then the three picked for pasting, twice each (the
# test hooks' PasteRecent); then the files moved away and each picked again. Prints after each step the size
# of the private folders Morvel keeps in the runtime folder and how many there are.
#   bench/app/paste-files.sh [megabytes]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVEL_BUILD_DIR:-$root/build}
megabytes=${1:-30}
morvel=$build/app/morvel offer=$build/tests/e2e/offer
for program in "$morvel" "$offer"; do [[ -x $program ]] || { echo "paste-files: $program is not built" >&2; exit 1; }; done

source "$root/bench/app/desktop.sh"
home=$work/home
mkdir -p "$home/run" "$home/.config/Morvel" "$work/files"
chmod 700 "$home/run"
# A build run from outside its tree (an earlier one, for comparison) is not offered a move.
echo "{\"morvel.onboarding.state\": \"completed\", \"morvel.move.declinedPath\": \"$(dirname "$morvel")\"}" \
    >"$home/.config/Morvel/defaults.json"
launch_morvel_in "$home" MORVEL_TEST_HOOKS=1
store=$home/.local/share/Morvel/morvel.store

clips() { sqlite3 "$store" "select count(*) from ClipRecord" 2>/dev/null || echo 0; }
wait_for() { # seconds, command...
    local deadline=$((SECONDS + $1)); shift
    until "$@"; do ((SECONDS < deadline)) || return 1; sleep 0.05; done
}
more_clips() { (($(clips) > $1)); }
held() {
    local folders=("$home/run/morvel-paste-"*)
    [[ -e ${folders[0]} ]] || folders=()
    local bytes=0
    ((${#folders[@]} == 0)) || bytes=$(du -sb "${folders[@]}" | awk '{s += $1} END {print s}')
    printf '%-58s %6.1f MB in %d folders\n' "$1:" "$(echo "$bytes / 1000000" | bc -l)" "${#folders[@]}"
}
hook() {
    dbus-send --session --print-reply=literal --dest=com.velquor.morvel /com/velquor/morvel/test \
        "com.velquor.morvel.Test.$1" "${@:2}" >/dev/null 2>&1
}
# A file manager's copy of $1; the program quits a moment later, asking Morvel to keep it.
copy_file() {
    local uri="file://$1"
    printf 'copy\n%s' "$uri" >"$work/gnome"
    printf '%s\r\n' "$uri" >"$work/uris"
    "$offer" --quit-after 700 x-special/gnome-copied-files="$work/gnome" text/uri-list="$work/uris" >/dev/null 2>&1
}

# The watcher starts once the store is open: copy until it has taken one.
warm() {
    printf 'warming up' | xclip -selection clipboard
    sleep 0.3
    (($(clips) > 0))
}
wait_for 60 warm || { echo "paste-files: morvel captured nothing" >&2; exit 1; }
wait_for 20 hook PasteTarget || { echo "paste-files: no test hooks" >&2; exit 1; }

for name in one two three; do
    head -c $((megabytes * 1000000)) /dev/urandom >"$work/files/Report $name.pdf"
done
held "at the start"
for name in one two three two two; do
    copy_file "$work/files/Report $name.pdf"
    sleep 1.5 # Morvel keeps and serves it
    held "copied \"Report $name.pdf\" and its program quit"
done
for round in 1 2; do
    for index in 0 1 2; do
        hook PasteRecent int32:$index boolean:false
        sleep 0.5
        held "picked clip $index (round $round)"
    done
done
mkdir "$work/moved"
mv "$work/files/"*.pdf "$work/moved/"
for index in 0 1 2; do
    hook PasteRecent int32:$index boolean:false
    sleep 0.5
    held "the files moved away, clip $index picked again"
done
printf 'a text' | xclip -selection clipboard
sleep 1
held "a text copied elsewhere"
