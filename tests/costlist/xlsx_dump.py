"""Prints what openpyxl reads from a workbook, one fact per line (tab-separated, texts escaped):
cell COORD KIND VALUE CACHED NUMBER_FORMAT BOLD FONT SIZE
col LETTER WIDTH HIDDEN
row N HEIGHT
sheet TITLE MAX_ROW MAX_COLUMN"""
import sys

import openpyxl


def esc(value):
    text = "" if value is None else str(value)
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")


def main(path):
    book = openpyxl.load_workbook(path)
    values = openpyxl.load_workbook(path, data_only=True)
    sheet = book.worksheets[0]
    cached = values.worksheets[0]
    out = sys.stdout
    out.write("sheet\t%s\t%d\t%d\n" % (esc(sheet.title), sheet.max_row, sheet.max_column))
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None and not cell.has_style:
                continue
            kind = cell.data_type
            value = cell.value
            stored = cached[cell.coordinate].value
            out.write("cell\t%s\t%s\t%s\t%s\t%s\t%d\t%s\t%s\n" % (
                cell.coordinate, kind, esc(value), esc(stored), esc(cell.number_format),
                1 if cell.font.b else 0, esc(cell.font.name), esc(cell.font.sz)))
    for letter, dim in sorted(sheet.column_dimensions.items()):
        out.write("col\t%s\t%s\t%d\n" % (letter, dim.width, 1 if dim.hidden else 0))
    for number, dim in sorted(sheet.row_dimensions.items()):
        if dim.height is not None:
            out.write("row\t%d\t%s\n" % (number, dim.height))


if __name__ == "__main__":
    main(sys.argv[1])
