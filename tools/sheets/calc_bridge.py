#!/usr/bin/python3
"""Bridge between kevro-sheets --calc and a running LibreOffice, over its UNO remote interface.

One JSON object a line on standard input, one answer a line on standard output, same "id":
  {"id": 1, "op": "has", "name": "Divezu0.xls"}            -> {"id": 1, "ok": true}
  {"id": 2, "op": "poke", "name": ..., "row": 1, "column": 1,
   "rows": [[1.5, "ENEL", null], ...]}                      -> {"id": 2, "ok": true}
  {"id": 3, "op": "get", "name": ..., "row": 1, "column": 1,
   "rows": 2, "columns": 3}                                 -> {"id": 3, "ok": true, "rows": [...]}
  {"id": 4, "op": "ping"}                                   -> {"id": 4, "ok": true}
A failure answers {"ok": false, "error": "..."}. Names and cell values are only ever data:
they are compared with document file names and written into cells, nothing else.
kevro-sheets enforces the time-outs: a LibreOffice that stops answering gets this process
ended and a new one started.
"""

import json
import math
import os
import sys
import urllib.parse

# Exit status when this machine cannot run the bridge at all: kevro-sheets then stops
# instead of starting it again for every call.
CANNOT_RUN = 3

try:
    import uno
    from com.sun.star.connection import NoConnectException
except ImportError:
    sys.stderr.write("kevro-sheets --calc needs Python's UNO bridge of LibreOffice: "
                     "sudo apt-get install python3-uno\n")
    sys.exit(CANNOT_RUN)

# The workbook names the program asks for end in .xls; the user may keep them as any of these.
SHEET_EXTENSIONS = (".xls", ".xlsx", ".ods")


class BadBlock(Exception):
    """A poke whose cells are not all numbers, texts or empty."""


def cell_value(value):
    """A cell of a poked block as LibreOffice takes it: empty as "", a text as it is, every
    number as a double. LibreOffice refuses a whole number of 2^31 or more that comes as an
    integer, and the JSON of a whole number is an integer."""
    if value is None:
        return ""
    if isinstance(value, str):
        return value
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        try:
            number = float(value)
        except OverflowError:
            raise BadBlock("number out of range") from None
        if not math.isfinite(number):
            raise BadBlock("not a finite number")
        return number
    raise BadBlock("not a cell value: " + type(value).__name__)


def cell_rows(rows):
    """Rows of the same width as the tuple of tuples setDataArray takes."""
    return tuple(tuple(cell_value(v) for v in r) for r in rows)


class Calc:
    def __init__(self, connect):
        self.connect = connect
        self.desktop = None

    def _desktop(self):
        if self.desktop is None:
            local = uno.getComponentContext()
            resolver = local.ServiceManager.createInstanceWithContext(
                "com.sun.star.bridge.UnoUrlResolver", local)
            context = resolver.resolve("uno:" + self.connect + "StarOffice.ComponentContext")
            self.desktop = context.ServiceManager.createInstanceWithContext(
                "com.sun.star.frame.Desktop", context)
        return self.desktop

    def find(self, name):
        """The open spreadsheet document of that file name, or None."""
        wanted = name.lower()
        stem, ext = os.path.splitext(wanted)
        accepted = {wanted}
        if ext == ".xls":
            accepted.update(stem + e for e in SHEET_EXTENSIONS)
        components = self._desktop().getComponents().createEnumeration()
        while components.hasMoreElements():
            doc = components.nextElement()
            if not hasattr(doc, "getSheets") or not hasattr(doc, "getURL"):
                continue
            url = doc.getURL()
            if not url:
                continue
            path = urllib.parse.urlparse(url).path
            file_name = urllib.parse.unquote(path.rsplit("/", 1)[-1]).lower()
            if file_name in accepted:
                return doc
        return None

    def document(self, name):
        doc = self.find(name)
        if doc is None:
            raise LookupError("not open: " + name)
        return doc

    def first_sheet(self, name):
        return self.document(name).getSheets().getByIndex(0)

    def poke(self, name, row, column, rows):
        # Every cell is checked before the first one is written: a block LibreOffice would
        # refuse halfway leaves the sheet as it was.
        if not isinstance(rows, list) or not all(isinstance(r, list) for r in rows):
            raise BadBlock("the rows are no list of lists")
        blocks = []
        first = 0
        for i in range(1, len(rows) + 1):
            if i == len(rows) or len(rows[i]) != len(rows[first]):
                if rows[first]:
                    blocks.append((row + first, cell_rows(rows[first:i])))
                first = i
        doc = self.document(name)
        sheet = doc.getSheets().getByIndex(0)
        # Cells a short row does not reach keep what they hold, so the block goes in as
        # rectangles: one setDataArray for each run of rows of the same width (the whole
        # grid is two: its title line and the rest). Charts on the sheet redraw once.
        doc.lockControllers()
        try:
            for top, data in blocks:
                cells = sheet.getCellRangeByPosition(
                    column - 1, top - 1, column - 1 + len(data[0]) - 1, top - 1 + len(data) - 1)
                cells.setDataArray(data)
        finally:
            doc.unlockControllers()

    def get(self, name, row, column, rows, columns):
        sheet = self.first_sheet(name)
        cells = sheet.getCellRangeByPosition(column - 1, row - 1,
                                             column + columns - 2, row + rows - 2)
        return [list(r) for r in cells.getDataArray()]


def answer(request, calc):
    op = request.get("op")
    name = str(request.get("name", ""))
    if op == "ping":
        calc.desktop = None
        calc._desktop()
        return {"ok": True}
    if op == "has":
        return {"ok": calc.find(name) is not None}
    if op == "poke":
        calc.poke(name, int(request["row"]), int(request["column"]), request["rows"])
        return {"ok": True}
    if op == "get":
        return {"ok": True, "rows": calc.get(name, int(request["row"]), int(request["column"]),
                                             int(request["rows"]), int(request["columns"]))}
    return {"ok": False, "error": "unknown request"}


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: calc_bridge.py CONNECT-STRING\n")
        return 2
    calc = Calc(sys.argv[1])
    for line in sys.stdin:
        try:
            request = json.loads(line)
        except ValueError:
            continue
        if not isinstance(request, dict):
            continue
        reply = {}
        for _ in range(2):
            try:
                reply = answer(request, calc)
                break
            except (LookupError, BadBlock) as e:
                reply = {"ok": False, "error": str(e)}
                break
            except NoConnectException:
                calc.desktop = None
                reply = {"ok": False, "error": "LibreOffice is not running"}
                break
            except Exception as e:  # a lost bridge raises DisposedException and the like
                # LibreOffice went away or was started again: connect afresh, once.
                calc.desktop = None
                reply = {"ok": False, "error": type(e).__name__ + ": " + str(e)}
        reply["id"] = request.get("id")
        sys.stdout.write(json.dumps(reply) + "\n")
        sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
