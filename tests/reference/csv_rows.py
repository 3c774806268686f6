#!/usr/bin/python3
"""Reads a comma- or tab-separated file with Python's csv module and prints
its rows, one per line, the fields separated by the unit separator (0x1f),
so a test can compare what a spreadsheet-like reader sees.

usage: csv_rows.py FILE [tab|comma]
"""
import csv
import sys


def main():
    delimiter = "\t" if len(sys.argv) > 2 and sys.argv[2] == "tab" else ","
    with open(sys.argv[1], newline="") as f:
        for row in csv.reader(f, delimiter=delimiter):
            sys.stdout.write("\x1f".join(row) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
