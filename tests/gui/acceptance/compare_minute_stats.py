#!/usr/bin/python3
"""Compares a per-minute statistics file with numpy's statistics of a saved file.

usage: compare_minute_stats.py STATS SAVED

STATS is the program's per-minute statistics CSV (every field followed by
","). SAVED is a tab-separated save of the same recording holding the columns
"Time hh:mm:ss", "Acc_x", "Pitch angle" and "Mag heading", one row per data
point. For every minute the saved rows hold whole (from the row at hh:mm:00
to the row at the next minute's :00, both included) the statistics row of
that minute must exist once, and its Acc X, Pitch and Heading fields must equal
numpy's mean, median, min, max and SD of the saved values (the circular mean
for the angles, with r for the heading), to within a relative 1e-5 plus what
the rounding of the printed values can move them. Prints each mismatch and
exits 1 when there is any, or when no minute was compared.
"""
import csv
import sys

import numpy as np

# statistics name, saved column, kind
CHANNELS = [("Acc X", "Acc_x", "plain"), ("Pitch", "Pitch angle", "tilt"), ("Heading", "Mag heading", "heading")]
PARTS = [" Mean", " Median", " Min", " Max", " SD", " r_value (Heading only)"]


def half_unit(text):
    mantissa, _, exponent = text.lower().partition("e")
    decimals = len(mantissa.partition(".")[2])
    return 0.5 * 10.0 ** ((int(exponent) if exponent else 0) - decimals)


def statistics(x, kind):
    if kind == "plain":
        mean, sd, r = x.mean(), x.std(), 0.0
    else:
        rad = np.radians(x)
        s, c = np.sin(rad).mean(), np.cos(rad).mean()
        mean = np.degrees(np.arctan2(s, c))
        if kind == "heading":
            mean %= 360.0
        d = (x - mean + 180.0) % 360.0 - 180.0
        sd = np.sqrt((d * d).mean())
        r = np.hypot(s, c) if kind == "heading" else 0.0
    return [mean, np.sort(x)[len(x) // 2], x.min(), x.max(), sd, r]


def main():
    with open(sys.argv[1], newline="") as f:
        stats = list(csv.reader(f))
    with open(sys.argv[2], newline="") as f:
        saved = list(csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    header, rows = stats[0], stats[1:]
    problems = []
    for k, row in enumerate(rows):
        if len(row) != len(header):
            problems.append("statistics line %d has %d fields, the header %d" % (k + 2, len(row), len(header)))
    column = {name: i for i, name in enumerate(saved[0])}
    data = saved[1:]
    times = [r[column["Time hh:mm:ss"]].split(":") for r in data]
    starts = [i for i, t in enumerate(times) if int(t[2]) == 0]
    compared = 0
    for a, b in zip(starts, starts[1:]):
        h, m = int(times[a][0]), int(times[a][1])
        found = [r for r in rows if r[:2] == [str(m), str(h)]]
        if len(found) != 1:
            problems.append("%02d:%02d: %d statistics rows" % (h, m, len(found)))
            continue
        for name, saved_name, kind in CHANNELS:
            texts = [r[column[saved_name]] for r in data[a:b + 1]]
            x = np.array([float(t) for t in texts])
            slack = 2 * max(half_unit(t) for t in texts)
            for j, want in enumerate(statistics(x, kind)):
                field = header.index(name + PARTS[j])
                got_text = found[0][field]
                got = float(got_text)
                if abs(got - want) > 1e-5 * abs(want) + slack + half_unit(got_text):
                    problems.append("%02d:%02d %s%s: %s, numpy %r" % (h, m, name, PARTS[j], got_text, want))
        compared += 1
    if compared == 0:
        problems.append("the saved file holds no whole minute")
    for p in problems[:20]:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
