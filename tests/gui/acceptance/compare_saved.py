#!/usr/bin/env python3
"""Compares a saved tab-separated data file with the values that made the recording.

usage: compare_saved.py SAVED TRUTH SPLIT_START ROWS EDGE

SAVED is the program's file: one header line, every field followed by a tab.
TRUTH is a CSV file with one line per data point of the whole recording
(columns: total, acc_x, acc_y, acc_z in g, mag_x, mag_y, mag_z in gauss,
time "hh:mm:ss", secs, heading, pitch, roll in degrees, marked). The saved file
must hold ROWS rows of the split starting at SPLIT_START (0-based); the
orientation angles are compared only EDGE or more rows away from either end,
where the smoothing leaves them computed. Prints each mismatch (the first 20)
and exits 1 when there is any.
"""
import csv
import math
import sys

ACC = ["Acc_x", "Acc_y", "Acc_z"]
MAG = ["Mag_x", "Mag_y", "Mag_z"]
REQUIRED = ["Total Datapoint no.", "Datapoint no."] + ACC + MAG + [
    "Time hh:mm:ss", "Total secs", "Pitch angle", "Roll angle", "Mag heading", "Marked event"]


def angle_difference(a, b):
    d = math.fmod(a - b, 360.0)
    if d > 180:
        d -= 360
    if d < -180:
        d += 360
    return d


def main(argv):
    saved_path, truth_path = argv[1], argv[2]
    split_start, rows_expected, edge = int(argv[3]), int(argv[4]), int(argv[5])
    with open(truth_path, newline="") as f:
        truth = {int(r["total"]): r for r in csv.DictReader(f)}
    with open(saved_path, newline="") as f:
        reader = csv.reader(f, delimiter="\t")
        lines = list(reader)
    problems = []
    if not lines:
        print("the saved file is empty")
        return 1
    header = lines[0]
    if header and header[-1] == "":
        header = header[:-1]
    else:
        problems.append("the header line does not end with a tab")
    missing = [name for name in REQUIRED if name not in header]
    if missing:
        print("columns missing from the header: %s (header: %s)" % (missing, header))
        return 1
    col = {name: header.index(name) for name in REQUIRED}
    rows = lines[1:]
    if len(rows) != rows_expected:
        problems.append("%d rows, expected %d" % (len(rows), rows_expected))

    def close(saved, want, tol):
        return abs(saved - want) <= tol

    for k, row in enumerate(rows):
        if len(row) != len(header) + 1 or row[-1] != "":
            problems.append("row %d: %d fields, expected %d each followed by a tab" % (k + 1, len(row) - 1, len(header)))
            continue
        try:
            total = int(row[col["Total Datapoint no."]])
            local = int(row[col["Datapoint no."]])
            t = truth[total]
            if total != split_start + k + 1 or local != k + 1:
                problems.append("row %d: datapoint numbers %d / %d, expected %d / %d" %
                                (k + 1, total, local, split_start + k + 1, k + 1))
            for name, key in zip(ACC, ["acc_x", "acc_y", "acc_z"]):
                want = float(t[key])
                if not close(float(row[col[name]]), want, 1e-5 * max(1.0, abs(want))):
                    problems.append("row %d %s: %s, expected %r" % (k + 1, name, row[col[name]], want))
            for name, key in zip(MAG, ["mag_x", "mag_y", "mag_z"]):
                # The channel holds the value x 4096, truncated.
                want = float(t[key])
                if not close(float(row[col[name]]), want, 1.0 / 4096 + 1e-5):
                    problems.append("row %d %s: %s, expected %r" % (k + 1, name, row[col[name]], want))
            if row[col["Time hh:mm:ss"]] != t["time"]:
                problems.append("row %d time: %s, expected %s" % (k + 1, row[col["Time hh:mm:ss"]], t["time"]))
            if float(row[col["Total secs"]]) != float(t["secs"]):
                problems.append("row %d Total secs: %s, expected %s" % (k + 1, row[col["Total secs"]], t["secs"]))
            if edge <= k < len(rows) - edge:
                if not close(float(row[col["Pitch angle"]]), float(t["pitch"]), 1.0):
                    problems.append("row %d pitch: %s, expected %s" % (k + 1, row[col["Pitch angle"]], t["pitch"]))
                if abs(angle_difference(float(row[col["Roll angle"]]), float(t["roll"]))) > 1.0:
                    problems.append("row %d roll: %s, expected %s" % (k + 1, row[col["Roll angle"]], t["roll"]))
                if abs(angle_difference(float(row[col["Mag heading"]]), float(t["heading"]))) > 2.0:
                    problems.append("row %d heading: %s, expected %s" % (k + 1, row[col["Mag heading"]], t["heading"]))
            if int(float(row[col["Marked event"]])) != int(t["marked"]):
                problems.append("row %d Marked event: %s, expected %s" % (k + 1, row[col["Marked event"]], t["marked"]))
        except (ValueError, KeyError) as e:
            problems.append("row %d: unreadable (%s)" % (k + 1, e))
    for p in problems[:20]:
        print(p)
    if len(problems) > 20:
        print("... %d problems in all" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
