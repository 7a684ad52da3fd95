#!/usr/bin/python3
"""Writes an .xlsx file with openpyxl, a writer that has nothing in common with kevro-sheets:
  write_xlsx.py PATH EXTRA
with the cells of the first worksheet on standard input, one a line: row TAB column TAB kind
TAB value, kind "n" for a number (a whole number is written as an integer) and "s" for a text.
EXTRA adds what a workbook of numbers and texts does not hold:
  none      nothing
  formula   a formula in J10
  sheet     a second worksheet
  format    the first cell in bold
  merged    A1:B1 merged
"""
import sys

import openpyxl
from openpyxl.styles import Font

path, extra = sys.argv[1], sys.argv[2]
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Foglio1"
for line in sys.stdin.read().splitlines():
    row, column, kind, value = line.split("\t", 3)
    if kind == "n":
        number = float(value)
        value = int(number) if number.is_integer() else number
    sheet.cell(row=int(row), column=int(column), value=value)
if extra == "formula":
    sheet["J10"] = "=1+1"
elif extra == "sheet":
    book.create_sheet("Foglio2")["A1"] = "altro"
elif extra == "format":
    sheet["A1"].font = Font(bold=True)
elif extra == "merged":
    sheet.merge_cells("A1:B1")
elif extra != "none":
    sys.exit("unknown extra: " + extra)
book.save(path)
