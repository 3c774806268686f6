#!/usr/bin/python3
"""Parses a KML file with Python's xml.etree and prints what a reader of the
track finds: the root's namespace, the placemark's name, then one line per
coordinate tuple of the line string ("lon,lat,alt").

usage: kml_coords.py FILE
"""
import sys
import xml.etree.ElementTree as ET


def main():
    root = ET.parse(sys.argv[1]).getroot()
    if not root.tag.startswith("{"):
        print("no namespace")
        return 1
    ns = root.tag[1:].split("}")[0]
    q = lambda path: "/".join("{%s}%s" % (ns, p) for p in path.split("/"))
    print("ns " + ns)
    placemark = root.find(q("Document/Placemark"))
    if placemark is None:
        print("no placemark")
        return 1
    print("name " + placemark.find(q("name")).text.strip())
    coords = placemark.find(q("LineString/coordinates"))
    if coords is None:
        print("no coordinates")
        return 1
    for token in (coords.text or "").split():
        print("c " + token)
    return 0


if __name__ == "__main__":
    sys.exit(main())
