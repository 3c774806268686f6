#!/usr/bin/python3
"""Independent numpy model of the second stage of the ellipsoid correction.

Given the magnetometer points of a selection (offsets removed, in units of
4096) and the far end of the ellipsoid, the model turns the far end onto +Y
(about Z, then about X), unsquashes the slice around y = 0, equalises the mean
radii near the X, Y and Z axes and turns back, all as whole-array numpy
operations written from the geometric description, not from the program.

The first turn uses the signed angle atan2(x, y) of the far end, so an end at
negative x also lands on +Y.

Input file (little-endian float64): N, then the far end x, y, z, then N
points x, y, z.
Output file (float64): theta_xy, theta_yz, phi, squash, maxx, maxy, maxz,
ratio_xy, ratio_yz, ratio_xy_bool, ratio_yz_bool, mean radius, standard
deviation (n - 1), then the N corrected points x, y, z.

Run with "grid" instead of the files to print the figures of the axis-aligned
ellipsoid with radii (1.2, 1.0, 0.8) on a 61 x 120 grid.
"""
import sys

import numpy as np

CONE = np.cos(0.3490658503988659)  # 20 degrees
SLICE = 0.05


def turn(a, b, angle):
    """Turns the plane (a, b) by angle: a' = a cos - b sin, b' = a sin + b cos."""
    c, s = np.cos(angle), np.sin(angle)
    return a * c - b * s, a * s + b * c


def cone_mean(p, axis):
    r = np.linalg.norm(p, axis=1)
    with np.errstate(invalid="ignore", divide="ignore"):
        near = np.abs(p[:, axis]) / r > CONE
    return r[near].mean() if near.any() else np.nan


def stage2(points, end):
    p = points.astype(np.float64).copy()
    mx, my, mz = end
    theta_xy = np.arctan2(mx, my)
    p[:, 0], p[:, 1] = turn(p[:, 0], p[:, 1], theta_xy)
    m = mx * np.sin(theta_xy) + my * np.cos(theta_xy)
    theta_yz = -np.arcsin(mz / np.hypot(mz, m))
    p[:, 1], p[:, 2] = turn(p[:, 1], p[:, 2], theta_yz)

    band = np.abs(p[:, 1]) < SLICE
    r = np.linalg.norm(p, axis=1)
    far = np.flatnonzero(band & (r == r[band].max()))[0]
    with np.errstate(divide="ignore"):
        phi = np.arctan(p[far, 0] / p[far, 2])
    # Turn about Y so the far point of the slice lies on Z.
    x = p[:, 0] * np.cos(phi) - p[:, 2] * np.sin(phi)
    z = p[:, 2] * np.cos(phi) + p[:, 0] * np.sin(phi)
    squash = np.abs(z[band]).max() / np.abs(x[band]).max()
    x = x * squash
    p[:, 0] = x * np.cos(-phi) - z * np.sin(-phi)
    p[:, 2] = z * np.cos(-phi) + x * np.sin(-phi)

    maxx, maxy = cone_mean(p, 0), cone_mean(p, 1)
    if maxx > maxy:
        ratio_xy, xy_bool = maxx / maxy, 1.0
        p[:, 0] /= ratio_xy
    else:
        ratio_xy, xy_bool = maxy / maxx, 0.0
        p[:, 1] /= ratio_xy
    maxy = cone_mean(p, 1)  # Y measured again after the division
    maxz = cone_mean(p, 2)
    if maxz > maxy:
        ratio_yz, yz_bool = maxz / maxy, 1.0
        p[:, 2] /= ratio_yz
    else:
        ratio_yz, yz_bool = maxy / maxz, 0.0
        p[:, 1] /= ratio_yz

    p[:, 1], p[:, 2] = turn(p[:, 1], p[:, 2], -theta_yz)
    p[:, 0], p[:, 1] = turn(p[:, 0], p[:, 1], -theta_xy)
    r = np.linalg.norm(p, axis=1)
    head = [theta_xy, theta_yz, phi, squash, maxx, maxy, maxz, ratio_xy, ratio_yz, xy_bool, yz_bool,
            r.mean(), r.std(ddof=1)]
    return np.array(head), p


def grid(radii, turn_xy=0.0, turn_xz=0.0):
    i = np.arange(61)[:, None] * np.pi / 60
    j = np.arange(120)[None, :] * 2 * np.pi / 120
    x = np.cos(i) * np.ones_like(j)
    y = np.sin(i) * np.cos(j)
    z = np.sin(i) * np.sin(j)
    p = np.stack([x.ravel() * radii[0], y.ravel() * radii[1], z.ravel() * radii[2]], axis=1)
    return p


def far_end(p):
    r = np.linalg.norm(p, axis=1)
    return p[np.argmax(r)]


def main():
    if sys.argv[1] == "grid":
        p = grid((1.2, 1.0, 0.8))
        head, _ = stage2(p, far_end(p))
        names = "theta_xy theta_yz phi squash maxx maxy maxz ratio_xy ratio_yz xy_bool yz_bool mean sd".split()
        for n, v in zip(names, head):
            print(n, np.degrees(v) if n.startswith(("theta", "phi")) else v)
        return
    data = np.fromfile(sys.argv[1], dtype="<f8")
    n = int(data[0])
    end = data[1:4]
    points = data[4:4 + 3 * n].reshape(n, 3)
    head, p = stage2(points, end)
    np.concatenate([head, p.ravel()]).astype("<f8").tofile(sys.argv[2])


if __name__ == "__main__":
    main()
