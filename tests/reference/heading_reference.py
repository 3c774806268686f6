#!/usr/bin/python3
"""Independent numpy model of the heading pass (quaternion algorithm).

Computes heading, pitch, roll and angular velocity of every point of a split
from their defining formulas, with whole-array numpy operations: gravity and
the magnetic field are normalised, east = gravity x field and north = east x
gravity give the direction-cosine matrix, which becomes a quaternion and then
yaw, pitch and roll, all in single precision. The angular velocity is the
angle between the body directions (from smoothed heading and pitch) of points
`step` apart, in double precision.

Input file (little-endian): int32 T, then int32 rows of T values: compass
acceleration X, Y, Z (130 to 132), smoothed magnetometer X, Y, Z (108 to 110),
smoothed heading (69) and smoothed pitch (67).
Settings come as key=value arguments: pitch_offset, roll_offset (degrees),
step (angular velocity step, points), edge (points left at 0 at each end),
repeat (how many times to compute; the best time is printed).

Output file: rows of T int32 values: heading (133), pitch (140), roll (61),
angular velocity (119). Prints the best times of one computation in ms:
"compute_ms=" (everything), "hpr_ms=" (heading, pitch and roll) and "av_ms="
(angular velocity).
"""
import sys
import time

import numpy as np

F = np.float32
DEG = F(57.2957795)
INT32_MIN, INT32_MAX = -2**31, 2**31 - 1


def channel(v):
    """Channel values: truncated toward zero, NaN as 0, saturated."""
    v = np.nan_to_num(v, nan=0.0, posinf=INT32_MAX, neginf=INT32_MIN)
    return np.trunc(np.clip(v, INT32_MIN, INT32_MAX)).astype(np.int32)


def normalise(x, y, z):
    n = np.sqrt(x * x + y * y + z * z)
    ok = (n > 0) & np.isfinite(n)
    with np.errstate(divide="ignore", invalid="ignore"):
        return x / n, y / n, z / n, ok


def heading_pitch_roll(rows, pitch_offset, roll_offset):
    a = rows[0:3].astype(F) / F(4096)
    # Default axes and signs: magnetometer -1, -1, -1; pitch from X, roll from Y.
    m = -(rows[3:6].astype(F) / F(4096))
    gx, gy, gz, ok_g = normalise(a[0], a[1], a[2])
    mx, my, mz, ok_m = normalise(m[0], m[1], m[2])
    gx, gy, gz = -gx, -gy, -gz
    ex, ey, ez, ok_e = normalise(gy * mz - gz * my, gz * mx - gx * mz, gx * my - gy * mx)
    nx, ny, nz, ok_n = normalise(ey * gz - ez * gy, ez * gx - ex * gz, ex * gy - ey * gx)
    ok = ok_g & ok_m & ok_e & ok_n

    d = [nx, ex, gx, ny, ey, gy, nz, ez, gz]
    trace = d[0] + d[4] + d[8]
    by_w = trace > 0
    by_y = ~by_w & (d[4] > d[0]) & (d[4] > d[8])
    by_z = ~by_w & ~by_y & (d[8] > d[0])
    radicand = np.where(by_w, trace + F(1), np.where(by_y, d[4] - d[0] - d[8] + F(1),
                        np.where(by_z, d[8] - d[0] - d[4] + F(1), d[0] - d[4] - d[8] + F(1))))
    with np.errstate(divide="ignore", invalid="ignore"):
        s = np.sqrt(radicand)
        f = np.where(s != 0, F(0.5) / s, F(0))
        half = s / F(2)
        a5, b6, c1 = d[5] - d[7], d[6] - d[2], d[1] - d[3]
        d31, e62, f75 = d[3] + d[1], d[6] + d[2], d[7] + d[5]
        qx = np.where(by_w, a5 / (F(2) * s), np.where(by_y, d31 * f, np.where(by_z, e62 * f, half)))
        qy = np.where(by_w, b6 / (F(2) * s), np.where(by_y, half, np.where(by_z, f75 * f, d31 * f)))
        qz = np.where(by_w, c1 / (F(2) * s), np.where(by_y, f75 * f, np.where(by_z, half, e62 * f)))
        qw = np.where(by_w, half, np.where(by_y, b6 * f, np.where(by_z, c1 * f, a5 * f)))

        roll = np.arctan2(F(2) * (qx * qw + qy * qz), F(1) - F(2) * (qx * qx + qy * qy))
        sp = F(2) * (qw * qy - qx * qz)
        pitch = np.where(np.abs(sp) >= 1, np.copysign(F(1.57079633), sp), np.arcsin(np.clip(sp, -1, 1)))
        yaw = np.arctan2(F(2) * (qx * qy + qz * qw), F(1) - F(2) * (qy * qy + qz * qz))

    h = np.abs(F(360) - (yaw * DEG + F(180)))
    h = np.where(h >= 360, h - F(360), h)
    h = np.where(np.isfinite(h), h, F(0))
    p = pitch * DEG
    r = roll / F(-0.017453292519943295)

    # A point that cannot be computed keeps the previous point's values
    # (before the first, those of zero angles).
    idx = np.where(ok, np.arange(ok.size), -1)
    np.maximum.accumulate(idx, out=idx)
    have = idx >= 0
    take = np.maximum(idx, 0)
    h = np.where(have, h[take], F(0))
    p = np.where(have, p[take], F(0))
    r = np.where(have, r[take], F(0))
    return (channel(h.astype(np.float64) * 4096.0), channel((p.astype(np.float64) + pitch_offset) * 500.0),
            channel((r.astype(np.float64) + roll_offset) * 500.0))


def angular_velocity(heading_smoothed, pitch_smoothed, step):
    hr = heading_smoothed / 4096.0 / 57.295780490442965
    pr = pitch_smoothed / 500.0 / 57.295780490442965
    cp = np.cos(pr)
    u = np.stack([np.sin(pr), cp * np.cos(hr), cp * np.sin(hr)])
    out = np.zeros(heading_smoothed.size, dtype=np.int32)
    if heading_smoothed.size <= step:
        return out
    now, then = u[:, step:], u[:, :-step]
    dot = np.clip((now * then).sum(axis=0), -1.0, 1.0)
    same = np.all(now == then, axis=0)
    out[step:] = np.where(same, 0, channel(np.arccos(dot) * 57.295780490442965 * 4096.0))
    return out


def compute(rows, settings):
    """The four output rows and the seconds spent on heading, pitch and roll
    and on the angular velocity."""
    n = rows.shape[1]
    e = int(settings.get("edge", 0))
    out = np.zeros((4, n), dtype=np.int32)
    t0 = time.perf_counter()
    if n > 2 * e:
        h, p, r = heading_pitch_roll(rows[:, e:n - e], float(settings.get("pitch_offset", 0)),
                                     float(settings.get("roll_offset", 0)))
        out[0, e:n - e], out[1, e:n - e], out[2, e:n - e] = h, p, r
    t1 = time.perf_counter()
    out[3] = angular_velocity(rows[6], rows[7], int(settings.get("step", 100)))
    return out, t1 - t0, time.perf_counter() - t1


def main():
    src, dst = sys.argv[1], sys.argv[2]
    settings = dict(arg.split("=", 1) for arg in sys.argv[3:])
    with open(src, "rb") as f:
        n = int(np.frombuffer(f.read(4), dtype="<i4")[0])
        rows = np.frombuffer(f.read(8 * n * 4), dtype="<i4").reshape(8, n)
    best = [float("inf")] * 3
    for _ in range(max(1, int(settings.get("repeat", 1)))):
        out, hpr, av = compute(rows, settings)
        best = [min(b, t) for b, t in zip(best, (hpr + av, hpr, av))]
    with open(dst, "wb") as f:
        f.write(out.astype("<i4").tobytes())
    for name, t in zip(("compute_ms", "hpr_ms", "av_ms"), best):
        print(f"{name}={t * 1000.0:.3f}")


if __name__ == "__main__":
    main()
