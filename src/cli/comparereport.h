#pragma once

#include "compare/baseline.h"
#include "compare/compareoptions.h"
#include "compare/compareoutcome.h"
#include "compare/resultrow.h"
#include "compare/resulttable.h"

#include <QList>
#include <QString>
#include <optional>

namespace skm::cli {

// Everything a finished compare hands to the output writers.
struct CompareReport {
    QString title1; // header of the DB 1 column
    QString title2; // header of the DB 2 column
    CompareOptions options;
    QList<ResultRow> rows; // in the order the engine produced them
    // Objects that could not be read: the compare is incomplete.
    QList<NotComparedObject> notCompared;
    // Set when a baseline was given: which rows it accepts and which of its rows are gone.
    std::optional<BaselineMatch> baseline = std::nullopt;
};

// The mark of row `i` ("akzeptiert" or "neu"); only with a baseline.
QString RowMark(const CompareReport& report, qsizetype i);

// The seven column headers: the five fixed ones and the two connection titles.
QStringList ReportHeaders(const CompareReport& report);

// The result as the program's grid exports it: header row, rows in the engine's order, one
// empty row when there are none.
ResultTable ReportTable(const CompareReport& report);

} // namespace skm::cli
