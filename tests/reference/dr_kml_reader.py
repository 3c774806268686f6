#!/usr/bin/python3
"""Parses a dead-reckoning KML file with Python's xml.etree and prints what a
reader finds: the root's namespace, every placemark's name ("name ..."), the
track's altitude mode, and the track's coordinate tuples ("c lon,lat,alt"),
one per line.

usage: dr_kml_reader.py FILE
"""
import sys
import xml.etree.ElementTree as ET


def main():
    root = ET.parse(sys.argv[1]).getroot()
    if not root.tag.startswith("{"):
        print("no namespace")
        return 1
    ns = root.tag[1:].split("}")[0]
    print("ns " + ns)
    for placemark in root.iter("{%s}Placemark" % ns):
        name = placemark.find("{%s}name" % ns)
        print("name " + (name.text or "").strip())
    line = root.find(".//{%s}LineString" % ns)
    if line is None:
        print("no track")
        return 1
    print("mode " + line.find("{%s}altitudeMode" % ns).text.strip())
    coords = line.find("{%s}coordinates" % ns)
    for token in (coords.text or "").split():
        print("c " + token)
    return 0


if __name__ == "__main__":
    sys.exit(main())
