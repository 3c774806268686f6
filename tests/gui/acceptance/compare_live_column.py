"""Compares the "Acc_x" column of a saved live buffer with the values sent.

Usage: compare_live_column.py SAVED TRUTH
SAVED is the program's file: one header line, tab-separated fields.
TRUTH is a CSV with one column "acc_x": the value of every row, in order.
Exit status 0 when every row matches within the file's precision.
"""
import csv
import sys


def main(argv):
    saved_path, truth_path = argv[1], argv[2]
    with open(saved_path, newline="") as f:
        rows = list(csv.reader(f, delimiter="\t"))
    with open(truth_path, newline="") as f:
        truth = [float(r["acc_x"]) for r in csv.DictReader(f)]
    header = rows[0]
    if "Acc_x" not in header:
        print("no Acc_x column in the header: %s" % header)
        return 1
    col = header.index("Acc_x")
    data = [r for r in rows[1:] if r and any(field.strip() for field in r)]
    if len(data) != len(truth):
        print("%d rows saved, %d values sent" % (len(data), len(truth)))
        return 1
    problems = []
    for i, (row, want) in enumerate(zip(data, truth)):
        got = float(row[col])
        if abs(got - want) > 5e-4:
            problems.append("row %d: Acc_x %r, sent %r" % (i + 1, row[col], want))
    if problems:
        print("%d rows differ; first: %s" % (len(problems), "; ".join(problems[:5])))
        return 1
    print("%d rows match" % len(data))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
