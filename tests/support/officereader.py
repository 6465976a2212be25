#!/ usr / bin / python3
"""Reads an .xlsx or .docx file with the independent Debian readers (python3-openpyxl,
python3-docx) and prints its contents as JSON on standard output.

xlsx: {"sheets": [{"name": ..., "dimensions": "A1:G2", "rows": [[cell text or null, ...]]}]}
docx: {
    "tables" : [[ [ cell text, ... ], ... ]], "paragraphs" : [ text, ... ]
}
"""
import json
import sys


def read_xlsx(path):
    import openpyxl
    workbook = openpyxl.load_workbook(path)
    sheets = []
    for sheet in workbook.worksheets:
        rows = [[cell.value for cell in row] for row in sheet.iter_rows()]
        sheets.append({"name": sheet.title, "dimensions": sheet.dimensions, "rows": rows})
    return {"sheets": sheets}


def read_docx(path):
    import docx
    document = docx.Document(path)
    tables = [[[cell.text for cell in row.cells] for row in table.rows]
              for table in document.tables]
    paragraphs = [paragraph.text for paragraph in document.paragraphs]
    return {"tables": tables, "paragraphs": paragraphs}


def main():
    path = sys.argv[1]
    reader = read_xlsx if path.lower().endswith(".xlsx") else read_docx
    json.dump(reader(path), sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
