#!/usr/bin/env bash
# A picture copied, then a text copied a moment later (a screenshot piped into xclip, then the next
# copy), with the real morvel on a private X server and its default settings. For each owner of the
# picture (xclip -t image/png; a Qt program giving it as a picture, which Qt encodes when asked: the
# offer helper with --stays), each size (1920x1080 and 4000x2500, made by tests/e2e/helpers/picture.py:
# about what a busy screenshot weighs) and each gap (0.3 s and 1 s), <rounds> times: how many
# pictures and texts are stored, how many in the order copied, and the time from the picture's copy
# (the moment its program owns the clipboard) until its clip is in the store (median and worst, in
# milliseconds).
#   bench/app/quick-copies.sh [rounds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVEL_BUILD_DIR:-$root/build}
rounds=${1:-3}
morvel=$build/app/morvel offer=$build/tests/e2e/offer
for program in "$morvel" "$offer"; do [[ -x $program ]] || { echo "quick-copies: $program is not built" >&2; exit 1; }; done
command -v xclip >/dev/null || { echo "quick-copies: xclip is missing" >&2; exit 1; }

source "$root/bench/app/desktop.sh"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
home=$work/home
mkdir -p "$home/run" "$home/.config/Morvel"
chmod 700 "$home/run"
# A build run from outside its tree (an earlier one, for comparison) is not offered a move.
echo "{\"morvel.onboarding.state\": \"completed\", \"morvel.move.declinedPath\": \"$(dirname "$morvel")\"}" \
    >"$home/.config/Morvel/defaults.json"
launch_morvel_in "$home"

PYTHONPATH=$root/tests/e2e/helpers python3 - "$home/.local/share/Morvel/morvel.store" "$offer" "$rounds" "$work" <<'PY'
import os, sqlite3, subprocess, sys, time
from picture import picture

store, offer, rounds, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]


def records(db, since):
    """(rowid, kind) of the records after rowid `since`, oldest first; kind "image", "text" or "?"."""
    try:
        rows = db.execute("select rowid, contentData from ClipRecord where rowid > ? order by rowid", (since,)).fetchall()
    except sqlite3.OperationalError:  # the writer holds a lock for a moment
        return None
    kinds = []
    for rowid, data in rows:
        data = data if isinstance(data, bytes) else str(data).encode()
        text = data.startswith(b'{"text"') or data[:1] in (b"\x01", b"\x02")  # JSON, as it is or deflated
        kinds.append((rowid, "image" if data.startswith(b'{"image"') else "text" if text else "?"))
    return kinds


def newest_rowid(db):
    while True:
        try:
            return db.execute("select coalesce(max(rowid), 0) from ClipRecord").fetchone()[0]
        except sqlite3.OperationalError:
            time.sleep(0.01)


def copy_text(text):
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(), check=True)


for _ in range(1200):
    if os.path.exists(store):
        break
    time.sleep(0.05)
db = sqlite3.connect(f"file:{store}?mode=ro", uri=True)
# The watcher starts once the store is open: copy until it has taken one.
for attempt in range(200):
    before = newest_rowid(db)
    copy_text(f"warming up {attempt}")
    time.sleep(0.3)
    if any(kind == "text" for _, kind in records(db, before) or []):
        break
else:
    sys.exit("quick-copies: morvel captured nothing")

for owner in ("xclip", "Qt program"):
    for width, height in ((1920, 1080), (4000, 2500)):
        for gap in (0.3, 1.0):
            pictures = texts = ordered = 0
            times = []
            for round in range(rounds):
                path = os.path.join(work, "picture.png")
                with open(path, "wb") as f:
                    f.write(picture(width, height))
                size = os.path.getsize(path)
                time.sleep(0.5)
                before = newest_rowid(db)
                start = time.monotonic()
                if owner == "xclip":
                    subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-i", path], check=True)
                    program = None
                else:
                    program = subprocess.Popen([offer, "--stays", f"image={path}"], stdout=subprocess.PIPE,
                                               stderr=subprocess.DEVNULL)
                    program.stdout.readline()  # "offering": it owns the clipboard (the picture read first)
                    start = time.monotonic()
                picture_at = None
                text_copied = False
                deadline = time.monotonic() + 20
                while time.monotonic() < deadline:
                    if not text_copied and time.monotonic() >= start + gap:
                        copy_text(f"right after the picture, round {round} of {owner} {width} {gap}")
                        text_copied = True
                    kinds = records(db, before)
                    if kinds is None:
                        continue
                    if picture_at is None and any(kind == "image" for _, kind in kinds):
                        picture_at = (time.monotonic() - start) * 1000
                    if picture_at is not None and any(kind == "text" for _, kind in kinds):
                        break
                    time.sleep(0.002)
                kinds = [kind for _, kind in records(db, before) or []]
                pictures += "image" in kinds
                texts += "text" in kinds
                ordered += kinds[:2] == ["image", "text"]
                if picture_at is not None:
                    times.append(picture_at)
                if program:
                    program.terminate()
                    program.wait()
            times.sort()
            timing = (f", copy to stored median {times[len(times) // 2]:.0f} ms, worst {times[-1]:.0f} ms"
                      if times else "")
            print(f"{owner}, {width}x{height} ({size / 1e6:.1f} MB), gap {gap} s: pictures stored {pictures} of "
                  f"{rounds}, texts {texts} of {rounds}, in order {ordered} of {rounds}{timing}", flush=True)
PY
