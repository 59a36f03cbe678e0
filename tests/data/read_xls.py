#!/usr/bin/python3
# Independent reader for the .xls tests: prints the first sheet as JSON through xlrd, or with
# "--stream NAME" the SHA-256 and size of a stream of the compound file.
import hashlib
import json
import sys

import xlrd
import xlrd.compdoc


def cell_json(book, cell):
    if cell.ctype == xlrd.XL_CELL_DATE:
        t = xlrd.xldate_as_tuple(cell.value, book.datemode)
        return {"t": "date", "v": "%04d-%02d-%02dT%02d:%02d:%02d" % t}
    if cell.ctype == xlrd.XL_CELL_NUMBER:
        return {"t": "number", "v": cell.value}
    if cell.ctype == xlrd.XL_CELL_TEXT:
        return {"t": "text", "v": cell.value}
    return {"t": "empty"}


def main():
    path = sys.argv[1]
    if len(sys.argv) > 3 and sys.argv[2] == "--stream":
        with open(path, "rb") as f:
            doc = xlrd.compdoc.CompDoc(f.read(), logfile=sys.stderr)
        data = doc.get_named_stream(sys.argv[3])
        print(json.dumps({"size": len(data), "sha256": hashlib.sha256(data).hexdigest()}))
        return
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    rows = [[cell_json(book, sheet.cell(r, c)) for c in range(sheet.ncols)] for r in range(sheet.nrows)]
    print(json.dumps({"sheets": book.sheet_names(), "rows": rows}, ensure_ascii=False))


main()
