#!/usr/bin/python3
"""Checks the files a recording loaded by days was saved to.

usage: compare_day_files.py POINTS FILE...

Each FILE is a tab-separated save holding the column "Total Datapoint no.",
one row per data point. Read by Python's csv module, every file's total data
points must run on by one, the files must not share a point, and together
they must hold every data point 1 .. POINTS. Prints each finding and exits 1
when there is any.
"""
import csv
import sys


def main(argv):
    points = int(argv[1])
    seen = []
    bad = []
    for path in argv[2:]:
        with open(path, newline="") as f:
            rows = list(csv.reader(f, delimiter="\t"))
        if not rows:
            bad.append("%s is empty" % path)
            continue
        header = [h.strip() for h in rows[0]]
        if "Total Datapoint no." not in header:
            bad.append("%s has no \"Total Datapoint no.\" column: %s" % (path, header))
            continue
        k = header.index("Total Datapoint no.")
        total = [int(r[k]) for r in rows[1:] if len(r) > k and r[k].strip()]
        for a, b in zip(total, total[1:]):
            if b != a + 1:
                bad.append("%s: %d follows %d" % (path, b, a))
                break
        seen.extend(total)
    if sorted(seen) != list(range(1, points + 1)):
        bad.append("the files hold %d points (%d distinct) where 1 .. %d were expected"
                   % (len(seen), len(set(seen)), points))
    for b in bad:
        print(b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
