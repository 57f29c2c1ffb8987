#!/usr/bin/env python3
"""The udev rule names exactly the USB models of the catalogues.

usage: check-udev-rule.py RULE CATALOGUE...

Every DSPUSB model id of the catalogues has one line (vendor 04d8, the id as
product id, four lower-case hex digits, TAG+="uaccess"), and no line opens
anything else: no line without a product id, no other vendor, no other id.
"""
import json
import re
import sys

rule_path, catalogues = sys.argv[1], sys.argv[2:]
wanted = set()
for path in catalogues:
    with open(path, encoding="utf-8") as f:
        for category in json.load(f)["categories"]:
            for device in category.get("devices", []):
                if device.get("type") == "DSPUSB":
                    wanted.add(int(device["deviceId"]))

line_form = re.compile(
    r'^SUBSYSTEM=="usb", ATTR\{idVendor\}=="04d8", ATTR\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess"$')
found = set()
problems = []
with open(rule_path, encoding="utf-8") as f:
    for number, line in enumerate(f, 1):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        match = line_form.match(line)
        if not match:
            problems.append(f"line {number} opens more than one USB model of the catalogue: {line}")
            continue
        found.add(int(match.group(1), 16))

for missing in sorted(wanted - found):
    problems.append(f"model {missing} (product id {missing:04x}) has no line")
for extra in sorted(found - wanted):
    problems.append(f"product id {extra:04x} is no USB model of the catalogues")
if not wanted:
    problems.append("the catalogues list no USB model")
for p in problems:
    print(p, file=sys.stderr)
sys.exit(1 if problems else 0)
