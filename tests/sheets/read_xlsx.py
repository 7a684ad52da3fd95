#!/usr/bin/python3
"""Prints every non-empty cell of the first worksheet of an .xlsx file, one a line:
row TAB column TAB kind TAB value, kind "n" for a number and "s" for a text. Uses openpyxl,
a reader that has nothing in common with the writer under test."""
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1], read_only=True, data_only=True)
sheet = book.worksheets[0]
out = sys.stdout.buffer
for row in sheet.iter_rows():
    for cell in row:
        value = cell.value
        if value is None:
            continue
        if isinstance(value, bool) or not isinstance(value, (int, float, str)):
            kind, text = "?", repr(value)
        elif isinstance(value, str):
            kind, text = "s", value
        else:
            kind, text = "n", repr(float(value))
        out.write(("%d\t%d\t%s\t%s\n" % (cell.row, cell.column, kind, text)).encode("utf-8"))
