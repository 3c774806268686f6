#!/usr/bin/python3
"""Independent model of the dead-reckoning figures.

Computes, from the defining formulas and with plain Python floats, the
figures the dead-reckoning tests compare against, and prints them as
"name=value" lines (17 significant digits):

  north_lat      latitude after 1,000,000 steps of 0.02 m due north from 0, 0
  east60_lon     longitude after one step of 100 m east from 0, 60
  circle_miss_m  distance between start and end of a 3600-step circle of
                 radius 100 m at the equator (headings 0.05, 0.15, ... degrees)
  baro_half      barometric altitude of half the reference pressure
  lat_degree_m   haversine length of one degree of latitude
  seg_c, seg_ratio, seg_bearing_error, seg_range_error, seg_miss_m
                 the one-segment correction: 100 steps of 0.02 m north from
                 0, 0, fixes at 0, 0 and 1 m east of it; heading correction,
                 distance ratio, reported errors and the corrected end's
                 distance from the second fix
"""
import math

R_STEP = 6378100.0
R_DIST = 6371000.0


def step(lat, lon, d, theta):
    """Moves (lat, lon) in degrees d metres along theta degrees."""
    p1, l1, t = math.radians(lat), math.radians(lon), math.radians(theta)
    delta = d / R_STEP
    p2 = math.asin(math.sin(p1) * math.cos(delta) + math.cos(p1) * math.sin(delta) * math.cos(t))
    l2 = l1 + math.atan2(math.sin(t) * math.sin(delta) * math.cos(p1), math.cos(delta) - math.sin(p1) * math.sin(p2))
    return math.degrees(p2), math.degrees(l2)


def haversine(lat1, lon1, lat2, lon2):
    p1, p2 = math.radians(lat1), math.radians(lat2)
    a = math.sin(math.radians(lon2 - lon1) / 2) ** 2 * math.cos(p1) * math.cos(p2) + \
        math.sin((p2 - p1) / 2) ** 2
    return 2 * math.atan2(math.sqrt(a), math.sqrt(1 - a)) * R_DIST


def bearing(lat1, lon1, lat2, lon2):
    p1, p2, dl = math.radians(lat1), math.radians(lat2), math.radians(lon2 - lon1)
    return math.degrees(math.atan2(math.sin(dl) * math.cos(p2),
                                   math.sin(p2) * math.cos(p1) - math.sin(p1) * math.cos(p2) * math.cos(dl)))


def main():
    out = {}
    lat, lon = 0.0, 0.0
    for _ in range(1000000):
        lat, lon = step(lat, lon, 0.02, 0.0)
    out["north_lat"] = lat

    out["east60_lon"] = step(60.0, 0.0, 100.0, 90.0)[1]

    lat, lon = 0.0, 0.0
    d = 2 * math.pi * 100.0 / 3600
    for k in range(3600):
        lat, lon = step(lat, lon, d, (k + 0.5) * 0.1)
    out["circle_miss_m"] = haversine(0.0, 0.0, lat, lon)

    out["baro_half"] = 44330.0 * (1.0 - 0.5 ** 0.19029495718363465)
    out["lat_degree_m"] = haversine(0.0, 0.0, 1.0, 0.0)

    # One segment: free pass, compare with the fixes, corrected pass.
    a = (0.0, 0.0)
    b = (0.0, 1.0 / (R_DIST * math.pi / 180.0))  # 1 m east
    lat, lon = a
    for _ in range(100):
        lat, lon = step(lat, lon, 0.02, 0.0)
    dr = haversine(a[0], a[1], lat, lon)
    gps = haversine(a[0], a[1], b[0], b[1])
    c = bearing(a[0], a[1], b[0], b[1]) - bearing(a[0], a[1], lat, lon)
    ratio = dr / gps
    if ratio > 1:
        be, re = c - 180, dr - gps
    else:
        be, re = c, gps - dr
    be = be + 360 if be < 0 else be
    lat, lon = a
    for _ in range(100):
        lat, lon = step(lat, lon, 0.02 / ratio, 0.0 + c)
    out["seg_c"] = c
    out["seg_ratio"] = ratio
    out["seg_bearing_error"] = be
    out["seg_range_error"] = re
    out["seg_miss_m"] = haversine(lat, lon, b[0], b[1])
    for k, v in out.items():
        print(f"{k}={v:.17g}")


if __name__ == "__main__":
    main()
