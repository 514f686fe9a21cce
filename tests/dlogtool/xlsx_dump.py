# Prints every cell of an .xlsx workbook, one per line: sheet, row, column (from 0), "s" or "n",
# and the value (JSON for texts, repr for numbers). Used by the export test to read back a real file.
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1], read_only=True)
out = sys.stdout
for ws in book.worksheets:
    out.write("sheet\t%s\n" % ws.title)
    for r, row in enumerate(ws.iter_rows(values_only=True)):
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, str):
                out.write("%d\t%d\ts\t%s\n" % (r, c, json.dumps(v)))
            else:
                out.write("%d\t%d\tn\t%r\n" % (r, c, float(v)))
