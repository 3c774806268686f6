#!/usr/bin/python3
"""Independent model of the whole-recording statistics CSV.

usage: statistics_reference.py RECORDING CSV HOURS...

RECORDING (little-endian): int32 N, then N int32 values of each channel of
CHANNELS in order, then of milliseconds, seconds, minutes and hours.

Reads CSV with Python's csv module, finds in the recording the block of each
hour of HOURS (from the point at hh:00:00.000 to the point at the next whole
hour, both included), computes its statistics with numpy and compares every
field of that hour's row to within a relative 1e-5. Checks that the header
names the fields and that every line has as many fields as the header.
Prints one line per mismatch; exit status 0 when everything matches.
"""
import csv
import sys

import numpy as np

# name, divisor, kind ("plain", "heading": mean direction in [0, 360) with r,
# "tilt": mean direction in (-180, 180])
CHANNELS = [
    ("Acc X", 4096, "plain"), ("Acc Y", 4096, "plain"), ("Acc Z", 4096, "plain"),
    ("Acc X Smoothed", 4096, "plain"), ("Acc Y Smoothed", 4096, "plain"), ("Acc Z Smoothed", 4096, "plain"),
    ("Mag X", 4096, "plain"), ("Mag Y", 4096, "plain"), ("Mag Z", 4096, "plain"),
    ("Mag X Smoothed", 4096, "plain"), ("Mag Y Smoothed", 4096, "plain"), ("Mag Z Smoothed", 4096, "plain"),
    ("Temperature", 100, "plain"), ("Pressure", 100000, "plain"), ("Pressure Smoothed", 100000, "plain"),
    ("VeDBA", 4096, "plain"), ("VeDBA Smoothed", 4096, "plain"),
    ("VeSBA", 4096, "plain"), ("VeSBA Smoothed", 4096, "plain"),
    ("ODBA", 4096, "plain"), ("ODBA Smoothed", 4096, "plain"),
    ("VeSBA+", 4096, "plain"), ("VeSBA+ Smoothed", 4096, "plain"),
    ("Heading", 4096, "heading"), ("Heading Smoothed", 4096, "heading"),
    ("Pitch", 500, "tilt"), ("Pitch Smoothed", 500, "tilt"),
    ("Roll", 500, "tilt"), ("Roll Smoothed", 500, "tilt"),
    ("Acc Vectorial Sum", 4096, "plain"), ("Acc Smoothed Vectorial Sum", 4096, "plain"),
    ("Analogue", 1, "plain"), ("Analogue Smoothed", 1, "plain"),
    ("Battery Voltage", float(np.float32(4096 / 6.6)), "plain"),
    ("Light Level", 4096, "plain"),
    ("Variance", 4096, "plain"),
]
PARTS = [" Mean", " Median", " Min", " Max", " SD", " r_value (Heading only)"]


def statistics(v, divisor, kind):
    x = v.astype(np.float64) / divisor
    if kind == "plain":
        mean = x.mean()
        sd = x.std()
        r = 0.0
    else:
        rad = np.radians(x)
        s, c = np.sin(rad).mean(), np.cos(rad).mean()
        mean = np.degrees(np.arctan2(s, c))
        if kind == "heading":
            mean = mean % 360.0
        d = (x - mean + 180.0) % 360.0 - 180.0
        sd = np.sqrt((d * d).mean())
        r = np.hypot(s, c) if kind == "heading" else 0.0
    assert len(x) % 2 == 1, "an even block has no single middle value"
    return [mean, np.median(x), x.min(), x.max(), sd, r]


def main():
    recording, csv_path, hours = sys.argv[1], sys.argv[2], [int(h) for h in sys.argv[3:]]
    raw = np.fromfile(recording, dtype="<i4")
    n = int(raw[0])
    rows = raw[1:].reshape(len(CHANNELS) + 4, n)
    ms, sec, minute, hour = rows[len(CHANNELS):]
    with open(csv_path, newline="") as f:
        lines = list(csv.reader(f))
    problems = []
    header = lines[0]
    want = ["Hour", "Day", "Month", "Year"] + [name + p for name, _, _ in CHANNELS for p in PARTS]
    if header[:len(want)] != want or header[-1] != "":
        problems.append("header differs: %s" % header[:8])
    for k, line in enumerate(lines[1:]):
        if len(line) != len(header):
            problems.append("line %d has %d fields, the header %d" % (k + 2, len(line), len(header)))
    whole = np.flatnonzero((ms == 0) & (sec == 0) & (minute == 0))
    for h in hours:
        starts = [p for p in whole if hour[p] == h]
        ends = [p for p in whole if hour[p] == (h + 1) % 24]
        if not starts or not ends:
            problems.append("the recording holds no whole hour %d" % h)
            continue
        a, b = starts[0], ends[0]
        found = [line for line in lines[1:] if line and line[0] == str(h)]
        if len(found) != 1:
            problems.append("hour %d: %d rows" % (h, len(found)))
            continue
        row = found[0]
        for c, (name, divisor, kind) in enumerate(CHANNELS):
            expected = statistics(rows[c][a:b + 1], divisor, kind)
            for j, e in enumerate(expected):
                got = float(row[4 + 6 * c + j])
                if abs(got - e) > 1e-5 * abs(e) + 1e-9:
                    problems.append("hour %d %s%s: %r, numpy %r" % (h, name, PARTS[j], got, e))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
