#!/usr/bin/env bash
# The Debian package: scripts/package builds it from this build; it is unpacked into a throwaway
# root, its declared dependencies are checked against what it links and loads, and the installed
# morvel starts on a private desktop, shows its tray icon and captures a copy.
#   package.sh <repository> <build folder>
set -uo pipefail
repo=$1 build=$2
for tool in Xvfb openbox xclip xdotool sqlite3 dbus-launch dpkg-deb trayer; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 77; }
done
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
fail() { echo "FAIL: $*"; [[ -f $work/out.log ]] && cat "$work/out.log"; exit 1; }

MORVEL_BUILD_DIR=$build MORVEL_PACKAGE_DIR=$work/package "$repo/scripts/package" >"$work/made" 2>"$work/package.log"
deb=$(tail -n 1 "$work/made")
archive=$(tail -n 2 "$work/made" | head -n 1)
[[ -f $deb ]] || { cat "$work/package.log"; fail "scripts/package made no package"; }
[[ -f $archive && $archive == *.tar.gz ]] || { cat "$work/package.log"; fail "scripts/package made no release archive"; }
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
grep -E '^W: ' "$work/package.log"
grep -E '^E: ' "$work/package.log" && fail "lintian found errors"

# What it declares it needs is there, and names what Morvel loads at run time beside what it links.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6quick6 qml6-module-qtquick-controls fonts-inter; do
    [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
done
# A name is met by an installed package of that name or one that provides it.
dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Provides}\n' | awk '$1 == "ii" {$1 = ""; print}' \
    | sed 's/([^)]*)//g; s/,/ /g' >"$work/installed"
tr ',' '\n' <<<"$depends" | sed 's/[(|].*//; s/ //g' | while read -r name; do
    grep -qw -- "$name" "$work/installed" || echo "$name"
done >"$work/missing"
[[ ! -s $work/missing ]] || fail "dependencies not installed here: $(tr '\n' ' ' <"$work/missing")"

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "the package does not unpack"
for file in usr/bin/morvel usr/lib/morvel/morvel usr/lib/morvel/morvel-bridge usr/lib/morvel/morvel_ocr.so \
    usr/lib/morvel/morvel_video.so usr/lib/morvel/morvel_sync_backend.so \
    usr/share/applications/com.velquor.morvel.desktop usr/share/icons/hicolor/scalable/apps/com.velquor.morvel.svg \
    usr/share/gnome-shell/search-providers/com.velquor.morvel.search-provider.ini \
    usr/share/dbus-1/services/com.velquor.morvel.service usr/share/doc/morvel/copyright; do
    [[ -e $root/$file ]] || fail "the package lacks /$file"
done
[[ $(readlink "$root/usr/bin/morvel") == ../lib/morvel/morvel ]] || fail "/usr/bin/morvel does not point into /usr/lib/morvel"
readelf -d "$root/usr/lib/morvel/morvel" | grep -qi 'runpath\|rpath' && fail "the installed program keeps a run path"
readelf -S "$root/usr/lib/morvel/morvel" | grep -q '\.debug_info' && fail "the installed program is not stripped"

# The release archive holds the package's /usr/lib/morvel as morvel/, with the marker of a user-local
# install, and nothing else.
mkdir -p "$work/local"
tar -xzf "$archive" -C "$work/local" || fail "the release archive does not unpack"
(cd "$root/usr/lib/morvel" && find . | sort) >"$work/lib.list"
(cd "$work/local/morvel" && find . ! -name user-install | sort) >"$work/local.list"
diff "$work/lib.list" "$work/local.list" || fail "the release archive differs from /usr/lib/morvel"
[[ -f $work/local/morvel/user-install && -x $work/local/morvel/morvel ]] || fail "the release archive lacks its marker"
[[ $(ls "$work/local") == morvel ]] || fail "the release archive holds more than morvel/: $(ls "$work/local")"
cmp -s "$root/usr/lib/morvel/morvel" "$work/local/morvel/morvel" || fail "the archive's program is not the package's"

# The installed program on a desktop of its own.
start_x_server 1024x700x24 || fail "Xvfb did not start"
start_window_manager || fail "no window manager"
trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
pids+=($!)
start_private_session
# Unpacked outside the install places, it would offer to move itself first: declined already.
echo "{\"captureDiagnostics\": true, \"morvel.move.declinedPath\": \"$root/usr/lib/morvel\"}" \
    >"$home/.config/Morvel/defaults.json"
log=$home/.local/share/Morvel/diagnostics.log
store=$home/.local/share/Morvel/morvel.store

"$root/usr/bin/morvel" >>"$work/out.log" 2>&1 &
app=$!
pids+=($app)
wait_for 20 grep -qs '  launch: Morvel ' "$log" || fail "the installed morvel did not start"
wait_for 20 tray_icon "$app" >/dev/null || fail "the installed morvel shows no tray icon"

# Capture starts a moment after the launch (with the history open); what the clipboard held before
# is not a copy of this session: copied again until one is taken.
copy_taken() {
    printf 'copied into the installed Morvel %s' "$SECONDS" | xclip -selection clipboard
    wait_for 2 grep -qs 'captured on first read' "$log"
}
stored() { sqlite3 "file:$store?mode=ro" "SELECT count(*) FROM ClipRecord WHERE CAST(contentData AS TEXT) LIKE '%installed Morvel%'" 2>/dev/null | grep -qx 1; }
wait_for 20 copy_taken || { cat "$log"; fail "the installed morvel did not capture a copy"; }
wait_for 20 stored || fail "the installed morvel did not store the copy"
kill -TERM "$app"
wait_for 10 ended "$app" || fail "the installed morvel did not end on SIGTERM"
echo "ok"
