#!/usr/bin/python3
"""Independent model of the dynamic body acceleration channels.

Reads decoded acceleration and magnetometer rows written by the C++ test,
computes the derived channels from their defining formulas with numpy, and
writes them back for comparison.

Input file (little-endian): int32 T, then int32 rows of T values: acceleration
X, Y, Z (channels 49 to 51), decoded magnetometer X, Y, Z (134 to 136).
Settings come as key=value arguments.

Output file: for each name in OUTPUT_CHANNELS a row of T int32 values, then the
float64 statistics in STATISTICS order.
"""
import sys

import numpy as np

OUTPUT_CHANNELS = [0, 1, 2, 14, 15, 16, 9, 57, 28, 47, 29, 30, 31, 41, 42, 43,
                   111, 128, 65, 66, 143, 145, 158, 159, 146, 108, 109, 110]
STATISTICS = ["vedba_sum", "vesba_sum", "odba_sum", "odba_sm_sum", "vedba_smoothed_sum",
              "acc_sm_vect_sum_plus_sum", "acc_vect_sum_plus_sum", "animal_stat_sum",
              "animal_sm_stat_sum", "var_accx", "var_accy", "var_accz", "mean_vedba",
              "mean_accx", "mean_accxs"]
INT32_MAX = 2**31 - 1
F4096 = np.float32(4096.0)


def trunc_div(s, d):
    """Integer quotient truncated toward zero."""
    return np.sign(s) * (np.abs(s) // d)


def window(w):
    """Points before and after i covered by a window of w points."""
    half = w // 2
    return half, (half - 1 if w % 2 == 0 else half)


def moving_average(src, w, passes):
    """Windowed mean of an integer row: exact sums, quotients truncated toward
    zero, w/2 points at each end left 0; an even width with several passes is
    widened by one; each pass smooths the whole previous result."""
    n = len(src)
    w = max(w, 1)
    if w % 2 == 0 and passes > 1:
        w += 1
    back, ahead = window(w)
    half = w // 2
    scratch = src.astype(np.int64)
    dst = np.zeros(n, dtype=np.int64)
    for _ in range(passes):
        dst = np.zeros(n, dtype=np.int64)
        cs = np.concatenate(([0], np.cumsum(scratch)))
        i = np.arange(half, n - half)
        if len(i):
            dst[i] = trunc_div(cs[i + ahead + 1] - cs[i - back], w)
        scratch = dst
    return dst


def fold(v):
    return np.where(v >= 4096, v, 8192 - v)


def main():
    inp, out = sys.argv[1], sys.argv[2]
    p = dict(a.split("=", 1) for a in sys.argv[3:])
    geti = lambda k: int(p[k])
    raw = np.fromfile(inp, dtype="<i4")
    n = int(raw[0])
    rows = raw[1:].reshape(6, n).astype(np.int64)
    acc_dec, mag_dec = rows[0:3], rows[3:6]

    # Working acceleration: decoded minus offset x 4096, truncated.
    offsets = [float(p["off_x"]), float(p["off_y"]), float(p["off_z"])]
    acc = np.stack([np.trunc(acc_dec[k].astype(np.float64) - offsets[k] * 4096.0).astype(np.int64)
                    for k in range(3)])
    ch = {k: acc[k] for k in range(3)}

    # Smoothed acceleration.
    for k in range(3):
        ch[14 + k] = moving_average(acc[k], geti("acc_width"), geti("acc_passes"))

    # VeDBA family in single precision over [w/2, n - w/2).
    w = geti("vedba_window")
    back, ahead = window(w)
    half = w // 2
    idx = np.arange(half, n - half)
    cw = [np.float32(float(c)) for c in p["vedba_axes"]]
    ow = [np.float32(float(c)) for c in p["odba_axes"]]
    vw = [np.float32(float(c)) for c in p["vesba_axes"]]
    s, d = [], []
    for k in range(3):
        cs = np.concatenate(([0], np.cumsum(acc[k])))
        wsum = cs[idx + ahead + 1] - cs[idx - back]
        sk = wsum.astype(np.float32) / np.float32(w) / F4096
        s.append(sk)
        d.append(acc[k][idx].astype(np.float32) / F4096 - sk)
    v2 = cw[0] * d[0] * d[0] + cw[1] * d[1] * d[1] + cw[2] * d[2] * d[2]
    o = ow[0] * np.abs(d[0]) + ow[1] * np.abs(d[1]) + ow[2] * np.abs(d[2])
    st2 = vw[0] * s[0] * s[0] + vw[1] * s[1] * s[1] + vw[2] * s[2] * s[2]
    for c in (9, 57, 28, 47, 29, 30, 31, 41, 42, 43):
        ch[c] = np.zeros(n, dtype=np.int64)
    ch[9][idx] = (np.sqrt(v2) * F4096).astype(np.int64)
    ch[57][idx] = (o * F4096).astype(np.int64)
    ch[28][idx] = (np.sqrt(st2) * F4096).astype(np.int64)
    ch[47][idx] = fold(ch[28][idx])
    for k in range(3):
        ch[29 + k][idx] = (d[k] * F4096).astype(np.int64)
        e = acc[k][idx] - (s[k] * F4096).astype(np.int64)
        ch[41 + k][idx] = np.minimum(e * e, INT32_MAX)

    # Smoothed copies.
    ch[111] = moving_average(ch[9], max(2, geti("vedba_smooth")), geti("vedba_passes"))
    ch[128] = moving_average(ch[57], max(2, geti("odba_smooth")), geti("odba_passes"))
    ch[65] = moving_average(ch[28], geti("vesba_smooth"), geti("vesba_passes"))
    ch[66] = moving_average(ch[47], geti("animal_smooth"), geti("animal_passes"))

    # Vector sums (double precision) and their folds.
    def vector_sum(r):
        t = np.zeros(n)
        for k in range(3):
            if p["sum_axes"][k] == "1":
                t = t + (r[k].astype(np.float64) / 4096.0) ** 2
        return np.trunc(np.sqrt(t) * 4096.0).astype(np.int64)
    ch[143] = vector_sum([ch[14], ch[15], ch[16]])
    ch[145] = vector_sum(acc)
    ch[159] = fold(ch[143])
    ch[158] = fold(ch[145])

    # Activity: VeDBA summed over whole blocks that start below n - b.
    b = geti("activity_block")
    ch[146] = np.zeros(n, dtype=np.int64)
    start = 0
    while start < n - b:
        ch[146][start:start + b] = int(np.sum(ch[9][start:start + b].astype(np.float64)))
        start += b

    # Smoothed magnetometer, hard-iron offsets removed.
    mag_off = [geti("magxoff"), geti("magyoff"), geti("magzoff")]
    for k in range(3):
        ch[108 + k] = moving_average(mag_dec[k] - mag_off[k], geti("mag_width"), geti("mag_passes"))

    # Statistics between the white lines.
    a = max(min(geti("line1"), geti("line2")), geti("smooth_range"))
    e_ = max(geti("line1"), geti("line2"))
    cnt = e_ - a + 1
    sl = slice(a, e_ + 1)
    g = lambda c: float(np.sum(ch[c][sl] / 4096.0))
    stats = {
        "vedba_sum": g(9), "vesba_sum": g(28), "odba_sum": g(57), "odba_sm_sum": g(128),
        "vedba_smoothed_sum": g(111), "acc_sm_vect_sum_plus_sum": g(159),
        "acc_vect_sum_plus_sum": g(158), "animal_stat_sum": g(47), "animal_sm_stat_sum": g(66),
        "var_accx": g(41) / cnt, "var_accy": g(42) / cnt, "var_accz": g(43) / cnt,
        "mean_vedba": g(9) / cnt,
        "mean_accx": float(np.sum(ch[29][sl])) / cnt / 4096.0,
        "mean_accxs": float(np.sum(ch[14][sl])) / cnt / 4096.0,
    }

    with open(out, "wb") as f:
        for c in OUTPUT_CHANNELS:
            f.write(ch[c].astype("<i4").tobytes())
        f.write(np.array([stats[k] for k in STATISTICS], dtype="<f8").tobytes())


if __name__ == "__main__":
    main()
