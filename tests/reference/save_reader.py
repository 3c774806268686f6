#!/usr/bin/python3
"""Reads a tab-separated save file with Python's csv module and compares it with
the values a generator intended.

usage: save_reader.py SAVED EXPECTED

EXPECTED is tab-separated: a header line naming the columns to check, then one
line per expected row. A column whose name starts with "~" is compared as a
number within the tolerance that follows a second "~" in its name
("~Acc_x~0.0003" checks column "Acc_x" to 0.0003); "Date-Time" is compared as
a time stamp to within one millisecond, given as seconds since the epoch;
other columns must match exactly as text.

Checks that every line of the saved file (header included) ends with a tab, that
the saved file has exactly the expected rows, and prints one line per mismatch.
Exit status 0 when everything matches.
"""
import csv
import datetime
import sys


def read_rows(path):
    with open(path, newline="") as f:
        return list(csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


def main():
    saved = read_rows(sys.argv[1])
    expected = read_rows(sys.argv[2])
    problems = []
    if not saved:
        print("empty file")
        return 1
    for n, row in enumerate(saved):
        if not row or row[-1] != "":
            problems.append("line %d does not end with a tab" % (n + 1))
    header = saved[0][:-1]
    rows = [r[:-1] for r in saved[1:]]
    want_header = expected[0]
    want_rows = expected[1:]
    if len(rows) != len(want_rows):
        problems.append("rows: %d saved, %d expected" % (len(rows), len(want_rows)))
    checks = []
    for k, column in enumerate(want_header):
        parts = column.split("~")
        if column.startswith("~"):
            name, tol, kind = parts[1], float(parts[2]), "number"
        elif column == "Date-Time":
            name, tol, kind = column, 0.0011, "time"
        else:
            name, tol, kind = column, 0.0, "text"
        if name not in header:
            problems.append("no column " + name)
            continue
        checks.append((k, header.index(name), name, tol, kind))
    for r, (got, want) in enumerate(zip(rows, want_rows)):
        if len(got) != len(header):
            problems.append("row %d has %d fields, header %d" % (r + 1, len(got), len(header)))
            continue
        for k, col, name, tol, kind in checks:
            g, w = got[col], want[k]
            if kind == "number":
                ok = abs(float(g) - float(w)) <= tol
            elif kind == "time":
                t = datetime.datetime.strptime(g, "%d/%m/%Y %H:%M:%S.%f")
                t = t.replace(tzinfo=datetime.timezone.utc).timestamp()
                ok = abs(t - float(w)) <= tol
            else:
                ok = g == w
            if not ok:
                problems.append("row %d %s: saved %s, expected %s" % (r + 1, name, g, w))
    for p in problems[:20]:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
