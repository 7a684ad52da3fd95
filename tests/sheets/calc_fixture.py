#!/usr/bin/python3
"""The test's own hands in LibreOffice: creates and closes documents and reads cells back
through LibreOffice itself. One command a line on standard input, one JSON answer a line:
  try                     -> true when LibreOffice answers (one attempt)
  create PATH             -> a new spreadsheet document kept open and stored at PATH
                             (as .xls or .xlsx when PATH says so, otherwise .ods)
  close PATH              -> the document stored at PATH closed
  read PATH R1 C1 R2 C2   -> [[["n", 1.5], ["s", "ENEL"], ["e", null]], ...] (first sheet)
  quit                    -> LibreOffice asked to end
"""

import json
import sys

import uno
import unohelper
from com.sun.star.beans import PropertyValue
from com.sun.star.table.CellContentType import EMPTY, VALUE, TEXT


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def filter_for(path):
    """The file format of a new document by its name: .xls and .xlsx as they say, else .ods."""
    if path.lower().endswith(".xls"):
        return "MS Excel 97"
    if path.lower().endswith(".xlsx"):
        return "Calc MS Excel 2007 XML"
    return "calc8"


def connect(connect_string):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    context = resolver.resolve("uno:" + connect_string + "StarOffice.ComponentContext")
    return context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)


def main():
    connect_string = sys.argv[1]
    desktop = None
    docs = {}
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            if words[0] == "try":
                try:
                    desktop = connect(connect_string)
                except Exception:  # not up yet
                    desktop = None
                result = desktop is not None
            elif words[0] == "create":
                doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                                   (prop("Hidden", True),))
                doc.storeAsURL(unohelper.systemPathToFileUrl(words[1]),
                               (prop("FilterName", filter_for(words[1])),))
                docs[words[1]] = doc
                result = True
            elif words[0] == "close":
                docs.pop(words[1]).close(True)
                result = True
            elif words[0] == "read":
                r1, c1, r2, c2 = (int(w) for w in words[2:6])
                sheet = docs[words[1]].getSheets().getByIndex(0)
                result = []
                for r in range(r1, r2 + 1):
                    row = []
                    for c in range(c1, c2 + 1):
                        cell = sheet.getCellByPosition(c - 1, r - 1)
                        kind = cell.getType()
                        if kind == VALUE:
                            row.append(["n", cell.getValue()])
                        elif kind == TEXT:
                            row.append(["s", cell.getString()])
                        elif kind == EMPTY:
                            row.append(["e", None])
                        else:
                            row.append(["f", cell.getFormula()])
                    result.append(row)
            elif words[0] == "quit":
                docs.clear()
                try:
                    desktop.terminate()
                except Exception:  # the bridge goes down with LibreOffice
                    pass
                desktop = None
                result = True
            else:
                result = None
        except Exception as e:
            result = {"error": type(e).__name__ + ": " + str(e)}
        sys.stdout.write(json.dumps(result) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
