#!/usr/bin/env python3
"""The clips of a store, newest first, one a line: each content as JSON, a text as {"text":{"_0":...}}
whichever form the store keeps it in (as it is, deflated, or JSON), the other kinds as stored.
Prints nothing while the store cannot be read (its writer holds a lock for a moment).
    clips.py <store> [<how many>]"""
import json
import sqlite3
import sys
import zlib


def text_of(stored):
    """The JSON form of a stored content."""
    if stored[:1] == b"\x01":
        text = stored[1:]
    elif stored[:1] == b"\x02":
        size, shift, at = 0, 0, 1
        while True:
            byte = stored[at]
            size |= (byte & 0x7F) << shift
            shift, at = shift + 7, at + 1
            if not byte & 0x80:
                break
        text = zlib.decompress(stored[at:], -15)
        if len(text) != size:
            return "?"
    else:
        return stored.decode(errors="replace")
    return json.dumps({"text": {"_0": text.decode()}}, ensure_ascii=False, separators=(",", ":"))


def main():
    limit = int(sys.argv[2]) if len(sys.argv) > 2 else -1
    try:
        db = sqlite3.connect(sys.argv[1], timeout=0.5)
        rows = db.execute("select contentData from ClipRecord order by timestamp desc limit ?", (limit,)).fetchall()
    except sqlite3.Error:
        return
    for (stored,) in rows:
        print(text_of(stored if isinstance(stored, bytes) else str(stored).encode()))


main()
