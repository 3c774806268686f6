#!/usr/bin/env python3
"""Compares a saved tab-separated data file with the values that made the recording.

usage: compare_saved.py SAVED TRUTH SPLIT_START ROWS EDGE [GPS_TRUTH DR_RANGE [MEDIAN_WIDTH DIFF_RANGE]]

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
fix's second). DR_RANGE "FIRST:LAST" (rows of the split, 0-based, the range
the track was reckoned over; "-" for none) asks for the dead-reckoning
columns with "VeDBA smoothed" and "Mag heading smoothed": before FIRST the 999
sentinels, at FIRST the track's start, then each row at the position reckoned
here independently from the saved speed and heading columns (a step of
(VeDBA - 0.1 g) x 0.05 m along the heading while VeDBA reaches 0.1 g, over a
sphere of 6,378,100 m), and after LAST the last position. The track must move
(more than a metre from its start).

The saved speed and heading are printed to a few significant digits, so each
row's reckoning is trusted only within the distance their rounding can have
moved it: summed over the steps so far, the step length times half a unit of
the heading's last printed digit (in radians, sideways) plus the coefficient
times half a unit of VeDBA's last digit (along the step), plus 1e-6 m for the
program's own round trip through scene coordinates.

MEDIAN_WIDTH, when above 0, asks for the pressure and "Median pressure"
columns: each row holds the middle value of the saved pressure over the
MEDIAN_WIDTH rows centred on it, 0 within half a window of either end.
DIFF_RANGE R, when above 0, asks for "Diff_Accel X (R=R)": with h = R div 2,
the saved Acc_x at row i + h (i + h - 1 for an even R) minus the one at row
i - h, 0 on the rows where that reaches past either end. Both are compared
within the rounding of the printed values they are made from.

Prints each mismatch (the first 20) and exits 1 when there is any.
"""
import csv
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "reference"))
from dr_reference import haversine, step  # noqa: E402

ACC = ["Acc_x", "Acc_y", "Acc_z"]
MAG = ["Mag_x", "Mag_y", "Mag_z"]
GPS = ["GPS fix present", "GPS Longitude", "GPS Latitude", "GPS Altitude"]
DR = ["DR Long", "DR Lat", "DR Alt", "VeDBA smoothed", "Mag heading smoothed"]
DR_THRESHOLD = 0.1  # g, the movement threshold of a new track
DR_COEFFICIENT = 0.05  # metres per data point per g above it
# The pressure column's caption follows the sensor's unit.
PRESSURE = ["Pressure hbar", "Pressure bar", "Pressure mbar", "Depth m"]
MEDIAN = "Median pressure"
REQUIRED = ["Total Datapoint no.", "Datapoint no."] + ACC + MAG + [
    "Time hh:mm:ss", "Total secs", "Pitch angle", "Roll angle", "Mag heading", "Marked event"]


def angle_difference(a, b):
    d = math.fmod(a - b, 360.0)
    if d > 180:
        d -= 360
    if d < -180:
        d += 360
    return d


def half_unit(text):
    """Half a unit of the last digit a number was printed with."""
    mantissa, _, exponent = text.lower().partition("e")
    decimals = len(mantissa.partition(".")[2])
    return 0.5 * 10.0 ** ((int(exponent) if exponent else 0) - decimals)


def check_median(rows, p_col, m_col, width):
    """The median column against a running median of the saved pressure."""
    problems = []
    half = width // 2
    texts = [row[p_col] for row in rows]
    values = [float(t) for t in texts]
    if max(values) - min(values) <= 0:
        problems.append("the saved pressure does not vary: the median is not tested")
    changed = 0
    for i, row in enumerate(rows):
        got_text = row[m_col]
        got = float(got_text)
        if i < half or i >= len(rows) - half:
            want, slack = 0.0, 0.0
        else:
            window = values[i - half:i + half + 1]
            want = sorted(window)[half]
            # Each printed pressure and the printed median within half a unit of their last digit.
            slack = half_unit(got_text) + max(half_unit(t) for t in texts[i - half:i + half + 1])
            changed += abs(values[i] - want) > slack
        if abs(got - want) > slack + 1e-12:
            problems.append("row %d %s: %s, a running median of %d gives %r" % (i + 1, MEDIAN, got_text, width, want))
    if changed == 0:
        problems.append("the median of %d leaves every saved pressure as it was: the filter is not tested" % width)
    return problems


def check_differential(rows, x_col, d_col, r):
    """The differential column against differences of the saved Acc_x."""
    problems = []
    h = r // 2
    ahead = h if r % 2 else h - 1
    first, last = (h + 1, len(rows) - h - 1) if r % 2 else (h, len(rows) - h)
    texts = [row[x_col] for row in rows]
    moving = 0
    for i, row in enumerate(rows):
        got_text = row[d_col]
        got = float(got_text)
        if first <= i <= last:
            a, b = i + ahead, i - h
            want = float(texts[a]) - float(texts[b])
            # The channel's difference is divided once and kept as a float.
            slack = half_unit(got_text) + half_unit(texts[a]) + half_unit(texts[b]) + 1e-6
            moving += abs(want) > 0.1
        else:
            want, slack = 0.0, 0.0
        if abs(got - want) > slack:
            problems.append("row %d %s: %s, the saved Acc_x gives %r" % (i + 1, "Diff_Accel X (R=%d)" % r, got_text, want))
    if moving == 0:
        problems.append("Acc_x never moves by 0.1 g over the range: the differential is not tested")
    return problems


def main(argv):
    saved_path, truth_path = argv[1], argv[2]
    split_start, rows_expected, edge = int(argv[3]), int(argv[4]), int(argv[5])
    fixes = {}
    if len(argv) > 6:
        with open(argv[6], newline="") as f:
            fixes = {int(r["total"]): r for r in csv.DictReader(f)}
    dr_range = None
    if len(argv) > 7 and argv[7] != "-":
        first, last = argv[7].split(":")
        dr_range = (int(first), int(last))
    dr = dr_range is not None
    median_width = int(argv[8]) if len(argv) > 8 else 0
    diff_range = int(argv[9]) if len(argv) > 9 else 0
    diff_name = "Diff_Accel X (R=%d)" % diff_range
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
    required = REQUIRED + (GPS if fixes else []) + (DR if dr else []) + ([MEDIAN] if median_width > 0 else []) + (
        [diff_name] if diff_range > 0 else [])
    if median_width > 0:
        pressure = [name for name in PRESSURE if name in header]
        if not pressure:
            print("no pressure column in the header: %s" % header)
            return 1
        required.append(pressure[0])
    missing = [name for name in required if name not in header]
    if missing:
        print("columns missing from the header: %s (header: %s)" % (missing, header))
        return 1
    col = {name: header.index(name) for name in required}
    dr_start = None
    dr_at = None  # the independent reckoning: (lat, lon) and the distance it can be off (m)
    dr_slack = 0.0
    dr_farthest = 0.0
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
                # Four significant digits once a column before it left the stream there.
                if not close(float(row[col[name]]), want, 1.0 / 4096 + 1e-5 + (acc_tol if k else 0) * abs(want)):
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
                lon, lat, alt = (float(row[col[name]]) for name in DR[:3])
                first, last = dr_range
                if not all(math.isfinite(v) for v in (lon, lat, alt)):
                    problems.append("row %d: dead-reckoned position not a number" % (k + 1))
                elif k < first:
                    if lon != 999 or lat != 999:
                        problems.append("row %d: a position %r, %r before the track began" % (k + 1, lon, lat))
                elif lon == 999 or lat == 999:
                    problems.append("row %d: no dead-reckoned position after the track began" % (k + 1))
                else:
                    if k == first:
                        dr_start = dr_at = (lat, lon)
                    elif k <= last:
                        vedba_text = row[col["VeDBA smoothed"]]
                        heading_text = row[col["Mag heading smoothed"]]
                        v = float(vedba_text)
                        if v >= DR_THRESHOLD:
                            d = (v - DR_THRESHOLD) * DR_COEFFICIENT
                            dr_at = step(dr_at[0], dr_at[1], d, float(heading_text))
                            dr_slack += d * math.radians(half_unit(heading_text))
                        dr_slack += DR_COEFFICIENT * half_unit(vedba_text)
                    off = haversine(lat, lon, dr_at[0], dr_at[1])
                    if off > dr_slack + 1e-6:
                        problems.append("row %d: dead-reckoned position %r, %r is %.3g m from %r reckoned here "
                                        "(allowed %.3g m)" % (k + 1, lon, lat, off, dr_at, dr_slack + 1e-6))
                    dr_farthest = max(dr_farthest, haversine(lat, lon, dr_start[0], dr_start[1]))
        except (ValueError, KeyError) as e:
            problems.append("row %d: unreadable (%s)" % (k + 1, e))
    whole = [row for row in rows if len(row) == len(header) + 1]
    if median_width > 0 and len(whole) == len(rows):
        problems += check_median(whole, col[pressure[0]], col[MEDIAN], median_width)
    if diff_range > 0 and len(whole) == len(rows):
        problems += check_differential(whole, col["Acc_x"], col[diff_name], diff_range)
    if dr and dr_start is None:
        problems.append("no row holds a dead-reckoned position")
    elif dr and dr_farthest <= 1.0:
        problems.append("the dead-reckoned track stays within %.3g m of its start" % dr_farthest)
    for p in problems[:20]:
        print(p)
    if len(problems) > 20:
        print("... %d problems in all" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
