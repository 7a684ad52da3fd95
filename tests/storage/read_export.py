#!/usr/bin/env python3
"""Reads a day export back with Python's csv module, as an outside charting program would:
every line has seven fields: a name without blanks, a yyyymmdd date, four prices that parse
as numbers and a whole-number volume."""
import csv
import datetime
import sys


def main(path):
    rows = 0
    with open(path, newline="", encoding="latin-1") as f:
        raw = f.read()
    if raw and not raw.endswith("\r\n"):
        sys.exit("the last line has no CR LF")
    for number, fields in enumerate(csv.reader(raw.splitlines()), start=1):
        where = f"line {number}: {fields}"
        if len(fields) != 7:
            sys.exit(f"{where}: {len(fields)} fields")
        name, date, *prices, volume = fields
        if not name or any(c.isspace() for c in name):
            sys.exit(f"{where}: name")
        datetime.datetime.strptime(date, "%Y%m%d")
        if len(date) != 8:
            sys.exit(f"{where}: date")
        for p in prices:
            try:
                float(p)
            except ValueError:
                sys.exit(f"{where}: price {p!r}")
        if not volume.isdigit():
            sys.exit(f"{where}: volume {volume!r}")
        rows += 1
    if rows == 0:
        sys.exit("no lines")
    print(f"{rows} lines read")


if __name__ == "__main__":
    main(sys.argv[1])
