#!/usr/bin/env python3
"""A burst of bridge requests at the running morvel, as local peers could send it.

    bridge_burst.py <data folder> <morvel pid> ocr|text <connections> <requests> <megabytes>

Each connection sends its requests one after another (a picture to recognise, or a text to save,
of about <megabytes>) and reads its replies on a thread of its own. Meanwhile a well-behaved peer,
a process of its own, asks for the recognition of a small picture every 5 s, and morvel's resident
memory is read every quarter second. Prints the answers by kind, the peer's recognitions, the memory before, at its peak
and after; for texts, which answered "failed" were saved all the same, and how the long texts were
stored (apart, or inside the store's rows) and how large the store grew.
"""
import base64
import json
import multiprocessing
import os
import queue
import socket
import sqlite3
import struct
import sys
import threading
import time
import zlib

data_folder, pid, kind = sys.argv[1], int(sys.argv[2]), sys.argv[3]
connections, requests, megabytes = int(sys.argv[4]), int(sys.argv[5]), float(sys.argv[6])
socket_path = os.path.join(data_folder, "bridge.sock")


def rss_mb():
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0


def png(width, height, noise):
    """An RGB PNG; of random bytes (hardly compressible) or of one grey."""
    raw = bytearray()
    row = width * 3
    for _ in range(height):
        raw.append(0)
        raw += os.urandom(row) if noise else bytes([200]) * row
    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 1)) + chunk(b"IEND", b"")


def frame(message):
    payload = json.dumps(message, separators=(",", ":")).encode()
    return struct.pack("<I", len(payload)) + payload


def read_replies(sock, count, into):
    buffer = b""
    while len(into) < count:
        try:
            data = sock.recv(1 << 20)
        except OSError:
            return
        if not data:
            return
        buffer += data
        while len(buffer) >= 4:
            length = struct.unpack("<I", buffer[:4])[0]
            if len(buffer) < 4 + length:
                break
            into.append(json.loads(buffer[4:4 + length]))
            buffer = buffer[4 + length:]


def connection(index, body, replies):
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.settimeout(600)
    sock.connect(socket_path)
    reader = threading.Thread(target=read_replies, args=(sock, requests, replies))
    reader.start()
    try:
        for n in range(requests):
            rid = f"{index}-{n}"
            if kind == "ocr":
                message = {"id": rid, "op": "ocr", "image": body}
            else:
                message = {"id": rid, "op": "ingest", "kind": "text", "data": f"burst-marker-{rid}-" + body}
            sock.sendall(frame(message))
    except OSError:
        pass
    reader.join()
    sock.close()


if kind == "ocr":
    side = int((megabytes * 1e6 / 3) ** 0.5)
    body = base64.b64encode(png(side, side, True)).decode()
    print(f"picture: {len(body) * 3 // 4 / 1e6:.1f} MB PNG, {side}x{side}")
else:
    body = "a line of text from a long page\n" * int(megabytes * 1e6 / 32)
    print(f"text: {len(body) / 1e6:.1f} MB")
small = base64.b64encode(png(200, 60, False)).decode()

samples = [rss_mb()]
running = True


def sample():
    while running:
        samples.append(rss_mb())
        time.sleep(0.25)


def well_behaved(results, stop):
    """Runs in a process of its own: the bridge tells peers apart by process."""
    n = 0
    while not stop.is_set():
        started = time.monotonic()
        try:
            sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            sock.settimeout(120)
            sock.connect(socket_path)
            sock.sendall(frame({"id": f"peer-{n}", "op": "ocr", "image": small}))
            answer = []
            read_replies(sock, 1, answer)
            sock.close()
            results.put((time.monotonic() - started, answer[0] if answer else None))
        except OSError:
            results.put((time.monotonic() - started, None))
        n += 1
        time.sleep(max(0.0, 5 - (time.monotonic() - started)))


processes = multiprocessing.get_context("fork")
peer_queue, peer_stop = processes.Queue(), processes.Event()
peer = processes.Process(target=well_behaved, args=(peer_queue, peer_stop), daemon=True)
peer.start()
threading.Thread(target=sample, daemon=True).start()
all_replies = [[] for _ in range(connections)]
started = time.monotonic()
threads = [threading.Thread(target=connection, args=(i, body, all_replies[i])) for i in range(connections)]
for thread in threads:
    thread.start()
for thread in threads:
    thread.join()
took = time.monotonic() - started
time.sleep(10)
running = False
peer_stop.set()
peer_results = []
while peer.is_alive() or not peer_queue.empty():
    try:
        peer_results.append(peer_queue.get(timeout=1))
    except queue.Empty:
        pass
after = rss_mb()

kinds = {}
failed_ids = []
for replies in all_replies:
    for reply in replies:
        key = reply.get("error", "ok" if "ok" in reply or "text" in reply else "other")
        kinds[key] = kinds.get(key, 0) + 1
        if reply.get("error") == "failed":
            failed_ids.append(reply.get("id"))
total = connections * requests
print(f"{connections} connections x {requests} {kind} requests: answered {sum(kinds.values())} of {total} in {took:.0f} s: "
      + ", ".join(f"{count} {name}" for name, count in sorted(kinds.items())))
print(f"resident memory: {samples[0]:.0f} MB before, {max(samples):.0f} MB at most, {after:.0f} MB 10 s after")
served = [r for r in peer_results if r[1] is not None and "error" not in r[1]]
print(f"a well-behaved peer's recognitions during the burst: {len(served)} of {len(peer_results)} answered, "
      + ", ".join(f"{t:.1f} s {'ok' if a and 'error' not in a else (a or {}).get('error', 'nothing')}"
                  for t, a in peer_results))

if kind == "text":
    store = os.path.join(data_folder, "morvel.store")
    db = sqlite3.connect(f"file:{store}?mode=ro", uri=True)
    apart = db.execute("SELECT count(*) FROM ClipRecord WHERE textApart = 1").fetchone()[0]
    saved, inside = set(), 0
    for (content,) in db.execute("SELECT contentData FROM ClipRecord WHERE textApart = 0"):
        if content[:1] == b"\x02":  # deflated after the text's length
            at = 1
            while content[at] & 0x80:
                at += 1
            content = zlib.decompress(content[at + 1:], -15)
        if len(content) <= 1000000:
            continue
        inside += 1
        marker = content.find(b"burst-marker-")
        if marker >= 0:
            saved.add(content[marker + 13:content.index(b"-", content.index(b"-", marker + 13) + 1)].decode())
    texts = os.path.join(data_folder, "texts")
    for name in os.listdir(texts) if os.path.isdir(texts) else []:
        with open(os.path.join(texts, name), "rb") as f:
            head = f.read(64)
        if head.startswith(b"burst-marker-"):
            saved.add(head[13:head.index(b"-", head.index(b"-", 13) + 1)].decode())
    size = sum(os.path.getsize(store + suffix) for suffix in ("", "-wal") if os.path.exists(store + suffix))
    print(f"long texts stored apart: {apart}, inside the store's rows: {inside}; store file {size / 1e6:.0f} MB")
    print(f"texts saved: {len(saved)}; answered \"failed\" although saved: {len(set(failed_ids) & saved)}")
