#pragma once

#include "compare/resultrow.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

namespace skm {

// A baseline holds result rows that were accepted earlier: a compare then fails only on rows
// nobody has accepted yet. A row matches a baseline row when all seven cells are equal (the
// five left cells and both values); the connection titles play no part. Each baseline row
// accepts one result row, so a difference reported twice needs two baseline rows.

struct BaselineMatch {
    std::vector<bool> accepted; // per result row, in the rows' order
    QList<ResultRow> resolved;  // baseline rows that no longer occur, in the baseline's order
    qsizetype newRows = 0;      // result rows not accepted
};

BaselineMatch MatchBaseline(const QList<ResultRow>& rows, const QList<ResultRow>& baseline);

// The rows of a baseline file: the json output of skemora-cli (its "rows"; "resolved" rows are
// not read) or its tsv output (a header line, then seven cells per line, a backslash escaping
// \\, \t, \r and \n; an eighth cell "erledigt" marks a resolved row that is left out). Fails
// with a German SkmError naming the file and the fault.
QList<ResultRow> ParseBaseline(const QByteArray& bytes, const QString& fileName);

// The same, read from a regular file; a file that cannot be read is an error, never an empty
// baseline.
QList<ResultRow> ReadBaselineFile(const QString& path);

// The eighth-cell texts of the tsv output and the marks of the table output.
QString AcceptedMark();
QString NewMark();
QString ResolvedMark();

} // namespace skm
