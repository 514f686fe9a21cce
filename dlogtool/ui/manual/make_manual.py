# Writes data/help/Tavik52ExportExcel_manual.pdf, the data-log tool's short user manual (one page of
# text in the PDF standard fonts). Run from the repository root: python3 dlogtool/ui/manual/make_manual.py
lines = [
 ("Tavik52 SD data-log tool", 16),
 ("", 11),
 ("The data-log tool of Tavik52Config opens the data-log files that the RTU writes", 11),
 ("to its SD card, checks them, shows their records and exports them to workbooks.", 11),
 ("Start it from the Tools menu of Tavik52Config: Sd file Check...", 11),
 ("", 11),
 ("Opening a file", 13),
 ("file > Open... chooses a data-log file. The check report beside the channel list", 11),
 ("shows the result of the header check, the file version, the time-stamp kind, the", 11),
 ("sample period, the bytes of one record and the number of records. A file whose", 11),
 ("last record is incomplete is shown with a warning; its whole records are usable.", 11),
 ("", 11),
 ("Paging", 13),
 ("total shows the number of records. Type a record number into offset and press", 11),
 ("read to show the records from there; step sets how many records a page shows.", 11),
 ("The arrows between pre<< and >>Next show the previous and the next page.", 11),
 ("", 11),
 ("Export formats", 13),
 ("Format Set lists the export formats (one .txls file per device) and None. A", 11),
 ("format says for each logged value whether it is shown and exported, under which", 11),
 ("alias, and which formula turns the raw value x into the shown number, for", 11),
 ("example x/10. Format... edits the current format; closing the table after a", 11),
 ("change saves it. Save Advanced... saves it under another device name.", 11),
 ("Paras test... tries a formula with values for x, y, z, u, v and w.", 11),
 ("", 11),
 ("Export", 13),
 ("file > Export... writes the whole file into an .xlsx workbook: an info sheet", 11),
 ("that describes the file and its columns, then data sheets of at most 30000", 11),
 ("records each. The viewer waits while the export runs; if the workbook cannot", 11),
 ("be written or the file cannot be read, a message says so and no partial", 11),
 ("workbook is left behind.", 11),
]
def esc(t): return t.replace("\\","\\\\").replace("(","\\(").replace(")","\\)")
y = 800
ops = ["BT"]
for text, size in lines:
    ops.append("/F%d %d Tf 1 0 0 1 56 %d Tm (%s) Tj" % (2 if size > 11 else 1, size, y, esc(text)))
    y -= size + 9
ops.append("ET")
stream = "\n".join(ops).encode("latin-1")
objs = [
 b"<< /Type /Catalog /Pages 2 0 R >>",
 b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
 b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R /F2 5 0 R >> >> /Contents 6 0 R >>",
 b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
 b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>",
 b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream",
]
out = bytearray(b"%PDF-1.4\n")
offsets = []
for i, o in enumerate(objs, 1):
    offsets.append(len(out))
    out += b"%d 0 obj\n" % i + o + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)
for off in offsets: out += b"%010d 00000 n \n" % off
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)
open("data/help/Tavik52ExportExcel_manual.pdf", "wb").write(out)
