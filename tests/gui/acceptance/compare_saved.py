#!/usr/bin/env python3
"""Compares a saved tab-separated data file with the values that made the recording.

usage: compare_saved.py SAVED TRUTH SPLIT_START ROWS EDGE [GPS_TRUTH DR]

SAVED is the program's file: one header line, every field followed by a tab.
TRUTH is a CSV file with one line per data point of the whole recording
(columns: total, acc_x, acc_y, acc_z in g, mag_x, mag_y, mag_z in gauss,
time "hh:mm:ss", secs, heading, pitch, roll in degrees, marked). The saved file
must hold ROWS rows of the split starting at SPLIT_START (0-based); the
orientation angles are compared only EDGE or more rows away from either end,
where the smoothing leaves them computed.

GPS_TRUTH, when it lists fixes (columns total (1-based), lon, lat, alt), asks
for the GPS columns: "GPS fix present" 1 and the fix's position at its data
point, 0 everywhere else (one data point per second: no other point shares a
fix's second). DR 1 asks for the dead-reckoning columns: every row a position
or, only before the track's first point, the 999 sentinels; the logger is held
still (its VeDBA stays below the movement threshold), so every reckoned
position is the track's start.

Prints each mismatch (the first 20) and exits 1 when there is any.
"""
import csv
import math
import sys

ACC = ["Acc_x", "Acc_y", "Acc_z"]
MAG = ["Mag_x", "Mag_y", "Mag_z"]
GPS = ["GPS fix present", "GPS Longitude", "GPS Latitude", "GPS Altitude"]
DR = ["DR Long", "DR Lat", "DR Alt"]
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
    fixes = {}
    if len(argv) > 6:
        with open(argv[6], newline="") as f:
            fixes = {int(r["total"]): r for r in csv.DictReader(f)}
    dr = len(argv) > 7 and argv[7] == "1"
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
    required = REQUIRED + (GPS if fixes else []) + (DR if dr else [])
    missing = [name for name in required if name not in header]
    if missing:
        print("columns missing from the header: %s (header: %s)" % (missing, header))
        return 1
    col = {name: header.index(name) for name in required}
    dr_start = None
    rows = lines[1:]
    if len(rows) != rows_expected:
        problems.append("%d rows, expected %d" % (len(rows), rows_expected))

    def close(saved, want, tol):
        return abs(saved - want) <= tol

    # The GPS columns leave the number stream at precision 4, which the next
    # row's earlier columns keep: four significant digits from the second row.
    acc_tol = 1e-4 if fixes else 1e-5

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
                if not close(float(row[col[name]]), want, (acc_tol if k else 1e-5) * max(1.0, abs(want))):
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
            if fixes:
                fix = fixes.get(total)
                want = (1, float(fix["lon"]), float(fix["lat"]), float(fix["alt"])) if fix else (0, 0.0, 0.0, 0.0)
                got = [float(row[col[name]]) for name in GPS]
                # Positions are held x 10^7 and altitudes x 4096 in the channels.
                for name, g, w, tol in zip(GPS, got, want, (0, 1.5e-7, 1.5e-7, 1.0 / 4096)):
                    if not close(g, w, tol):
                        problems.append("row %d %s: %s, expected %r" % (k + 1, name, row[col[name]], w))
            if dr:
                lon, lat, alt = (float(row[col[name]]) for name in DR)
                if not all(math.isfinite(v) for v in (lon, lat, alt)):
                    problems.append("row %d: dead-reckoned position not a number" % (k + 1))
                elif lon == 999 and lat == 999:
                    if dr_start is not None:
                        problems.append("row %d: no dead-reckoned position after the track began" % (k + 1))
                elif not (-180 <= lon <= 180 and -90 <= lat <= 90):
                    problems.append("row %d: dead-reckoned position %r, %r off the globe" % (k + 1, lon, lat))
                elif dr_start is None:
                    dr_start = (lon, lat)
                elif abs(lon - dr_start[0]) > 1e-12 or abs(lat - dr_start[1]) > 1e-12:
                    problems.append("row %d: the still logger moved to %r, %r from %r" % (k + 1, lon, lat, dr_start))
        except (ValueError, KeyError) as e:
            problems.append("row %d: unreadable (%s)" % (k + 1, e))
    if dr and dr_start is None:
        problems.append("no row holds a dead-reckoned position")
    for p in problems[:20]:
        print(p)
    if len(problems) > 20:
        print("... %d problems in all" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
