#pragma once

#include "compare/resultrow.h"

#include <QString>
#include <vector>

namespace skm {

// The result grid as it leaves the program (export, print, skemora-cli): the header row and
// the grid's rows in their current order. Like the grid, a result without rows holds one empty
// row, so every export of an empty compare still shows a header and one row.
struct ResultTable {
    ResultRow header;
    std::vector<ResultRow> rows; // never empty

    int gridRowCount() const { return static_cast<int>(rows.size()) + 1; }
};

// "Level", "Objekt", "Bezeichnung", "Eintrag", "Name" and the titles of the two connections.
ResultRow ResultHeader(const QString& title1, const QString& title2);

ResultTable MakeResultTable(ResultRow header, std::vector<ResultRow> rows);

// One compare's share of an export file that holds several: a sheet of a workbook, a table of
// a document. The table must outlive the part.
struct ExportPart {
    QString title;
    const ResultTable* table = nullptr;
};

} // namespace skm
