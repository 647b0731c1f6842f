#!/usr/bin/env python3
"""Copies into a running morvel and times each copy until its clip is in the store.

    copy_probe.py <store> xclip <copies>          texts copied with xclip, a varying pause apart, timed
                                                  from the command and from the owner change
    copy_probe.py <store> offer <copies> <offer>  text plus an unused 8 MB form, from the offer helper
    copy_probe.py <store> xterm <copies>          xterm copies a text (OSC 52) and quits at once
    copy_probe.py <store> handover <rounds> <offer>  a program copies 20 MB of text and quits; another
                                                  copies 0 to 100 ms later: is that copy stored?
    copy_probe.py <store> warm <attempts>         copies until the first is stored (fails when none is)

The oracle is the store file itself: its newest record, looked at every millisecond (SQLite in
WAL mode, read only). Prints one line per scenario: the copies stored, the median, 95th
percentile and worst copy-to-stored time in milliseconds, and for xterm how many clips the
clipboard still gave after xterm had gone.
"""
import os
import sqlite3
import subprocess
import sys
import tempfile
import time

NEWEST = "select contentData from ClipRecord where rowid = (select max(rowid) from ClipRecord)"


def token():
    """A word no other run makes, without digits (long numbers can read as card numbers)."""
    value, letters = time.time_ns(), ""
    while value:
        value, rest = divmod(value, 26)
        letters += chr(ord("a") + rest)
    return letters


def newest(db):
    try:
        row = db.execute(NEWEST).fetchone()
    except sqlite3.OperationalError:  # the writer holds a lock for a moment
        return None
    return row[0] if row else None


def wait_stored(db, text, since, timeout=5.0):
    """Milliseconds from `since` until the newest clip holds `text`; None when it never does."""
    needle = text.encode() if isinstance(text, str) else text
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = newest(db)
        if value is not None:
            data = value if isinstance(value, bytes) else str(value).encode()
            if needle in data:
                return (time.monotonic() - since) * 1000
        time.sleep(0.001)
    return None


def clipboard():
    run = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, timeout=5)
    return run.stdout.decode(errors="replace") if run.returncode == 0 else None


def stats(label, times, extra=""):
    stored = sorted(t for t in times if t is not None)
    if not stored:
        print(f"{label}: none of {len(times)} copies stored{extra}")
        return
    def pick(q):  # the nearest rank
        return stored[max(0, int(len(stored) * q + 0.5) - 1)]

    print(f"{label}: {len(stored)} of {len(times)} stored, copy to stored median {pick(0.5):.0f} ms, "
          f"p95 {pick(0.95):.0f} ms, worst {stored[-1]:.0f} ms{extra}")


def xclip_copies(db, copies, label):
    times, owned_times = [], []
    for i in range(copies):
        text = f"copy number {i} of the copy benchmark ({label}) {token()}"
        started = time.monotonic()
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(), check=True)
        owned = time.monotonic()  # xclip's first process exits once it owns the clipboard
        stored = wait_stored(db, text, started)
        times.append(stored)
        owned_times.append(None if stored is None else stored - (owned - started) * 1000)
        time.sleep(0.3 + (i * 37) % 250 / 1000)  # each copy lands anywhere in a poll's period
    stats(f"xclip text from the command, {label}", times)
    stats(f"xclip text from the owner change, {label}", owned_times)


def offer_copies(db, copies, offer, label):
    folder = tempfile.mkdtemp()
    private = os.path.join(folder, "private")
    with open(private, "wb") as f:
        f.write(os.urandom(8 << 20))
    times = []
    for i in range(copies):
        text = f"text beside an unused 8 MB form, number {i} ({label}) {token()}"
        plain = os.path.join(folder, "text")
        with open(plain, "w") as f:
            f.write(text)
        owner = subprocess.Popen([offer, f"text/plain={plain}", f"application/x-bench-private={private}"],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        owner.stdout.readline()  # "offering": it owns the clipboard from here on
        started = time.monotonic()
        times.append(wait_stored(db, text, started))
        owner.terminate()
        owner.wait()
        time.sleep(0.3 + (i * 37) % 250 / 1000)
    stats(f"text plus an unused 8 MB form, {label}", times)


def xterm_copies(db, copies, label):
    times, served, lost = [], 0, []
    for i in range(copies):
        text = f"xterm copy {i} ({label}) {token()}"
        encoded = subprocess.run(["base64", "-w0"], input=text.encode(), capture_output=True).stdout.decode()
        started = time.monotonic()
        # xterm sets the clipboard from the escape sequence and quits as soon as its shell has ended:
        # at once, or up to 144 ms later (a quick hand).
        subprocess.run(["xterm", "-xrm", "XTerm*disallowedWindowOps: 20,21,SetXprop", "-e", "sh", "-c",
                        f"printf '\\033]52;c;{encoded}\\007'; sleep {i * 0.006:.3f}"],
                       stderr=subprocess.DEVNULL, timeout=30)
        stored = wait_stored(db, text, started, timeout=3)
        times.append(stored)
        if stored is None:
            lost.append(f"{i * 6} ms")
        if stored is not None:
            deadline = time.monotonic() + 2
            while time.monotonic() < deadline and clipboard() != text:
                time.sleep(0.02)
            served += clipboard() == text
        time.sleep(0.2)
    lost = f" (lost when quitting {', '.join(lost)} after the copy)" if lost else ""
    print(f"xterm copies and quits 0 to {(copies - 1) * 6} ms later, {label}: "
          f"{sum(t is not None for t in times)} of {copies} stored{lost}, {served} served after xterm quit")


def handover(db, rounds, offer, label):
    folder = tempfile.mkdtemp()
    stored = 0
    for i in range(rounds):
        big = os.path.join(folder, "big")
        with open(big, "w") as f:
            f.write(f"round {i} of the handover benchmark {token()} " + "twenty megabytes of text " * 840000)
        first = subprocess.Popen([offer, "--quit-after", "300", f"text/plain={big}"], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        first.wait()
        time.sleep(i * 0.1 / max(1, rounds - 1))
        text = f"copied right after, round {i} ({label}) {token()}"
        started = time.monotonic()
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(), check=True)
        stored += wait_stored(db, text, started, timeout=10) is not None
        time.sleep(1)
    print(f"a copy 0-100 ms after a program with 20 MB of text quit, {label}: stored in {stored} of {rounds} rounds")


def warm(db, attempts):
    for i in range(attempts):
        text = f"warming up {i} {token()}"
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(), check=True)
        if wait_stored(db, text, time.monotonic(), timeout=0.5) is not None:
            return
    sys.exit(1)


def main():
    store, mode, copies = sys.argv[1], sys.argv[2], int(sys.argv[3])
    label = os.environ.get("COPY_PROBE_LABEL", "")
    if mode == "warm":
        deadline = time.monotonic() + 30
        while not os.path.exists(store) and time.monotonic() < deadline:
            time.sleep(0.05)
    db = sqlite3.connect(f"file:{store}?mode=ro", uri=True, timeout=0.05)
    if mode == "warm":
        warm(db, copies)
    elif mode == "xclip":
        xclip_copies(db, copies, label)
    elif mode == "offer":
        offer_copies(db, copies, sys.argv[4], label)
    elif mode == "xterm":
        xterm_copies(db, copies, label)
    elif mode == "handover":
        handover(db, copies, sys.argv[4], label)
    else:
        sys.exit(f"copy_probe: unknown mode {mode}")


if __name__ == "__main__":
    main()
