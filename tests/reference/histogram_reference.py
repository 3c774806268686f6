#!/usr/bin/python3
"""Independent model of a one-channel histogram's counts.

usage: histogram_reference.py FILE

FILE (text): the first line "BINS LOW HIGH", the second the counts found
(BINS integers), then one value per line. Counts the values with
numpy.histogram over [LOW, HIGH) in BINS equal bins (a value at HIGH, which
numpy would put in the last bin, is left out as the histogram leaves it out)
and compares. Prints the two lists when they differ; exit status 0 when equal.
"""
import sys

import numpy as np


def main():
    with open(sys.argv[1]) as f:
        bins, low, high = f.readline().split()
        bins, low, high = int(bins), float(low), float(high)
        found = [int(x) for x in f.readline().split()]
        values = np.array([float(line) for line in f if line.strip()])
    values = values[values < high]
    expected, _ = np.histogram(values, bins=bins, range=(low, high))
    if list(expected) != found:
        print("numpy:", list(expected))
        print("found:", found)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
