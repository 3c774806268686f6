#!/usr/bin/env python3
"""Reads a behavioural cascade structure file with Python's csv module and
prints its lists, one per line, as the acceptance step compares them:

    roots <n>
    first_layer <flags>
    cascade <c> layers|stack|children|per_rung|addresses <values>
    records <n>
    record_addresses <values>

Values are separated by single spaces. Exits 1 when the file does not hold
the layout (format line "1", list sizes that match their lists)."""
import csv
import sys


def values(row):
    # Every value is followed by a comma: the last field is empty.
    return [v for v in row if v != ""]


def main(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    at = 0

    def take():
        nonlocal at
        if at >= len(rows):
            sys.exit("the file ends early at line %d" % (at + 1))
        at += 1
        return rows[at - 1]

    if values(take()) != ["1"]:
        sys.exit("format line is not 1")
    n = int(values(take())[0])
    print("roots", n)
    flags = values(take())
    if len(flags) != n:
        sys.exit("%d first-layer flags for %d roots" % (len(flags), n))
    print("first_layer", " ".join(flags))
    for c in range(n):
        sizes = [int(v) for v in values(take())]
        for name, size in zip(["layers", "stack", "children", "per_rung", "addresses"], sizes):
            got = values(take())
            if len(got) != size:
                sys.exit("cascade %d %s: %d values, size %d" % (c, name, len(got), size))
            print("cascade", c, name, " ".join(got))
    records = int(values(take())[0])
    print("records", records)
    print("record_addresses", " ".join(values(take())))


if __name__ == "__main__":
    main(sys.argv[1])
