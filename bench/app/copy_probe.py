#!/usr/bin/env python3
"""Copies into a running morvel and times each copy until its clip is in the store.

    copy_probe.py <store> xclip <copies>          texts copied with xclip, a varying pause apart, timed
                                                  from the command and from the owner change
    copy_probe.py <store> offer <copies> <offer>  text plus an unused 8 MB form, from the offer helper
    copy_probe.py <store> xterm <copies>          xterm copies a text (OSC 52) and quits at once
    copy_probe.py <store> handover <rounds> <offer>  a program copies 20 MB of text and quits; another
                                                  copies 0 to 100 ms later: is that copy stored?
    copy_probe.py <store> warm <attempts>         copies until the first is stored (fails when none is)
    copy_probe.py <store> big <megabytes> <offer> <pid>  one text of that size from the offer helper: the
                                                  time until it is stored, and the memory of morvel (pid)
    copy_probe.py <store> longline <rounds> <kilobytes>  a one-line base64 text of that size (a data
                                                  address every other round), and 100 ms later a short
                                                  text, both with xclip: each one's copy to stored

The oracle is the store file itself: its newest record, looked at every millisecond (SQLite in
WAL mode, read only). Prints one line per scenario: the copies stored, the median, 95th
percentile and worst copy-to-stored time in milliseconds, and for xterm how many clips the
clipboard still gave after xterm had gone.
"""
import base64
import os
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import zlib

NEWEST = "select contentData from ClipRecord where rowid = (select max(rowid) from ClipRecord)"


def token():
    """A word no other run makes, without digits (long numbers can read as card numbers)."""
    value, letters = time.time_ns(), ""
    while value:
        value, rest = divmod(value, 26)
        letters += chr(ord("a") + rest)
    return letters


def readable(stored):
    """A stored content's bytes with a text as it was copied: kept as it is after byte 1, or deflated
    after byte 2 and the text's length (LEB128); any other form as stored."""
    data = stored if isinstance(stored, bytes) else str(stored).encode()
    if data[:1] == b"\x01":
        return data[1:]
    if data[:1] == b"\x02":
        at = 1
        while data[at] & 0x80:
            at += 1
        return zlib.decompress(data[at + 1:], -15)
    return data


def newest(db):
    try:
        row = db.execute(NEWEST).fetchone()
    except sqlite3.OperationalError:  # the writer holds a lock for a moment
        return None
    return readable(row[0]) if row else None


def any_holding(db, needle):
    try:
        rows = db.execute("select contentData from ClipRecord").fetchall()
    except sqlite3.OperationalError:
        return None
    return next((text for text in (readable(row[0]) for row in rows) if needle in text), None)


def wait_stored(db, text, since, timeout=5.0, newest_only=True):
    """Milliseconds from `since` until the newest clip (or any clip) holds `text`; None when it never
    does."""
    needle = text.encode() if isinstance(text, str) else text
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = newest(db) if newest_only else any_holding(db, needle)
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


def longline(db, rounds, kilobytes, label):
    long_times, short_times = [], []
    for i in range(rounds):
        line = base64.b64encode(os.urandom(kilobytes * 1024 * 3 // 4)).decode()
        head = token()
        text = (f"data:image/png;base64,{head}" if i % 2 else head) + line
        started = time.monotonic()
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(), check=True)
        time.sleep(0.1)
        short = f"copied right after a long line, round {i} ({label}) {token()}"
        short_started = time.monotonic()
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=short.encode(), check=True)
        deadline = 120
        long_times.append(wait_stored(db, head, started, timeout=deadline, newest_only=False))
        short_times.append(wait_stored(db, short, short_started, timeout=deadline))
        time.sleep(0.5)
    stats(f"a {kilobytes} kB line of base64 or a data address, {label}", long_times)
    stats(f"a short text copied 100 ms after it, {label}", short_times)


def kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


class MainThreadPings(threading.Thread):
    """Asks morvel over D-Bus for nothing (its search provider's metas of no clips), which its main
    thread answers, one call after another: the slowest answers while it runs are the main thread's
    longest stalls (plus dbus-send's own start, the same for every call)."""

    def __init__(self):
        super().__init__(daemon=True)
        self.times, self.stopping = [], threading.Event()

    @staticmethod
    def ping():
        started = time.monotonic()
        subprocess.run(["dbus-send", "--session", "--print-reply", "--reply-timeout=120000",
                        "--dest=com.velquor.morvel", "/com/velquor/morvel/SearchProvider",
                        "org.gnome.Shell.SearchProvider2.GetResultMetas", "array:string:"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        return (time.monotonic() - started) * 1000

    def run(self):
        while not self.stopping.is_set():
            self.times.append(self.ping())
            time.sleep(0.02)

    def summary(self):
        if not self.times:
            return "no answers"
        ordered = sorted(self.times)
        return (f"{len(ordered)} calls, median {ordered[len(ordered) // 2]:.0f} ms, "
                f"slowest {ordered[-1]:.0f} ms, {sum(t > 250 for t in ordered)} over 250 ms")


def newest_text_head(db):
    """The first bytes of the newest clip's stored content and its stored size: its row's, or its file's
    when its text is kept apart beside the store (stores that have the column)."""
    try:
        apart = db.execute("select count(*) from pragma_table_info('ClipRecord') where name = 'textApart'").fetchone()[0]
        row = db.execute(f"select id, {'textApart' if apart else '0'}, substr(contentData, 1, 64), length(contentData) "
                         "from ClipRecord where rowid = (select max(rowid) from ClipRecord)").fetchone()
    except sqlite3.OperationalError:
        return None
    if not row or row[2] is None:
        return None
    if not row[1]:
        whole = db.execute("select contentData from ClipRecord where id = ?", (row[0],)).fetchone()
        return (readable(whole[0])[:64] if whole else b""), row[3]
    path = os.path.join(os.path.dirname(db_path(db)), "texts", row[0] + ".txt")
    with open(path, "rb") as f:
        return f.read(64), os.path.getsize(path)


def db_path(db):
    return db.execute("pragma database_list").fetchone()[2]


def big(db, megabytes, offer, pid):
    """One text of that many megabytes: copy to stored, and morvel's peak and held memory."""
    folder = tempfile.mkdtemp()
    text = os.path.join(folder, "big")
    head = f"a big text {token()} "
    line = "a line of a long text that someone copied, with words and numbers 0123456789\n"
    with open(text, "w") as f:
        f.write(head)
        f.write(line * (megabytes * (1 << 20) // len(line)))
    size = os.path.getsize(text)
    before = kib(pid, "VmRSS")
    with open(f"/proc/{pid}/clear_refs", "w") as f:
        f.write("5")  # the peak starts again from here
    idle = sorted(MainThreadPings.ping() for _ in range(10))[5]
    pings = MainThreadPings()
    owner = subprocess.Popen([offer, f"text/plain={text}"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    owner.stdout.readline()
    started = time.monotonic()
    pings.start()
    stored = None
    while time.monotonic() - started < 900:
        row = newest_text_head(db)
        if row and head.encode() in row[0]:
            stored = (time.monotonic() - started) * 1000
            whole = row[1]
            break
        time.sleep(0.005)
    time.sleep(5)  # what is left once the capture is over
    pings.stopping.set()
    pings.join()
    peak, held = kib(pid, "VmHWM"), kib(pid, "VmRSS")
    owner.terminate()
    owner.wait()
    os.remove(text)
    mb = 1 << 10
    if stored is None:
        print(f"{megabytes} MB text: not stored within 900 s; peak {(peak - before) / mb:.0f} MB above the "
              f"{before / mb:.0f} MB before")
        print(f"main thread answers: {pings.summary()} (idle: {idle:.0f} ms)")
        return
    print(f"{megabytes} MB text ({size} bytes, {whole} stored): copy to stored {stored:.0f} ms; memory before "
          f"{before / mb:.0f} MB, peak {peak / mb:.0f} MB ({(peak - before) / mb:.0f} MB above, "
          f"{(peak - before) / (size / (1 << 10)):.2f} times the text), held 5 s after {held / mb:.0f} MB "
          f"({(held - before) / mb:.0f} MB above)")
    print(f"main thread answers during the capture: {pings.summary()} (idle: {idle:.0f} ms)")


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
    elif mode == "big":
        big(db, copies, sys.argv[4], int(sys.argv[5]))
    elif mode == "handover":
        handover(db, copies, sys.argv[4], label)
    elif mode == "longline":
        longline(db, copies, int(sys.argv[4]), label)
    else:
        sys.exit(f"copy_probe: unknown mode {mode}")


if __name__ == "__main__":
    main()
