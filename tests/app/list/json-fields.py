#!/usr/bin/env python3
"""Reads the report's JSON Lines on standard input with Python's json module
and writes each object's values, each followed by a NUL: group, name, size,
mtime, path. Strings become bytes as os.fsencode makes them on a UTF-8
system, turning each surrogate escape back into the byte it stands for.
Exits 1, saying why, at a line that is not one object with exactly those
keys, in that order, of those types."""
import json
import sys

KEYS = [("group", int), ("name", str), ("size", int), ("mtime", str), ("path", str)]


def main():
    out = sys.stdout.buffer
    for number, line in enumerate(sys.stdin.buffer, 1):
        if not line.endswith(b"\n"):
            sys.exit(f"line {number}: no line feed at its end")
        record = json.loads(line)
        if not isinstance(record, dict) or list(record) != [key for key, _ in KEYS]:
            sys.exit(f"line {number}: not an object of the keys {KEYS}: {line!r}")
        for key, kind in KEYS:
            value = record[key]
            if type(value) is not kind:
                sys.exit(f"line {number}: {key} is not {kind.__name__}: {line!r}")
            if kind is str:
                out.write(value.encode("utf-8", "surrogateescape"))
            else:
                out.write(str(value).encode())
            out.write(b"\0")


main()
