#!/usr/bin/python3
"""Writes the tests' workbooks (.xls, BIFF8) and their corrupt stand-ins.

Reads one JSON object from standard input:
  {"path": "/x/a.xls", "kind": "xls", "sheets": [{"name": "Sheet1", "rows": [["序列号"], [7001], ["A1.05"], [null]]}]}
A cell is a number, a text or null (left empty). A sheet may also give "cells": [[row, column, value]],
cells placed anywhere (the last row and column of a sheet make it as large as a sheet can be). kind "xlsx" writes a small Office Open XML
package (a zip) instead, for the test of a file that only looks like a workbook by its name.
"""
import json
import sys
import zipfile

import xlwt


def write_xls(path, sheets):
    book = xlwt.Workbook(encoding="utf-8")
    for sheet in sheets:
        ws = book.add_sheet(sheet["name"])
        for r, row in enumerate(sheet["rows"]):
            for c, cell in enumerate(row):
                if cell is not None:
                    ws.write(r, c, cell)
        for r, c, cell in sheet.get("cells", []):
            ws.write(r, c, cell)
    book.save(path)


def write_xlsx(path):
    parts = {
        "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Override PartName="/xl/workbook.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>',
        "xl/workbook.xml": '<?xml version="1.0" encoding="UTF-8"?>'
        '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        '<sheets><sheet name="Sheet1" sheetId="1"/></sheets></workbook>',
    }
    with zipfile.ZipFile(path, "w") as z:
        for name, text in parts.items():
            z.writestr(name, text)


def main():
    request = json.load(sys.stdin)
    if request.get("kind", "xls") == "xlsx":
        write_xlsx(request["path"])
    else:
        write_xls(request["path"], request["sheets"])


if __name__ == "__main__":
    main()
