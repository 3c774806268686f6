#!/usr/bin/env python3
"""Compares the model CSV the program wrote with the features the test
computed itself: the header line, one row per model (z<row>, position) and
every feature equal to the test's value at 8 significant digits.

Usage: compare_cyto_models.py <written csv> <expected features: 217 lines of 6 numbers>
"""
import csv
import sys

HEADER = ["Row", "Lateral position", "first peak or dip", "baseline", "central peak",
          "ratio of central to side dip or dip to central max", "(peak-dip) / max triple",
          "triple peak or dip / max peak_minus_base"]


def main():
    with open(sys.argv[1], newline="") as f:
        rows = list(csv.reader(f))
    with open(sys.argv[2]) as f:
        expected = [[float(v) for v in line.split(",")] for line in f if line.strip()]
    errors = []
    if rows[0] != HEADER:
        errors.append("header %r" % rows[0])
    if len(rows) != 218 or len(expected) != 217:
        errors.append("%d rows written, %d expected models" % (len(rows) - 1, len(expected)))
    for m, row in enumerate(rows[1:218]):
        if row[0] != "z%d" % (m // 31) or row[1] != str(m % 31):
            errors.append("model %d named %s,%s" % (m, row[0], row[1]))
            continue
        for k in range(6):
            want = float("%.8g" % expected[m][k])
            got = float(row[2 + k])
            if got != want:
                errors.append("model %d f%d: %r written, %r expected" % (m, k, got, want))
    for e in errors[:20]:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
