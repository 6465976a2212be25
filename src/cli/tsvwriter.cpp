/*
 * Writes a report as tab-separated lines: the header from ReportHeaders, then each row's cells,
 * then, with a baseline, the resolved rows marked by ResolvedMark. Every cell, header cells
 * included, goes through EscapeTsvCell.
 */
#include "cli/tsvwriter.h"

#include "compare/lineescape.h"

namespace skm::cli {
namespace {

void AppendLine(QString& out, const QStringList& cells) {
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += u'\t';
        out += EscapeTsvCell(cells.at(i));
    }
    out += u'\n';
}

} // namespace

QString EscapeTsvCell(const QString& cell) {
    return EscapeLineBreaks(cell);
}

QByteArray WriteTsv(const CompareReport& report) {
    QString out;
    QStringList header = ReportHeaders(report);
    if (report.baseline)
        header.append(QStringLiteral("Baseline"));
    AppendLine(out, header);
    for (qsizetype i = 0; i < report.rows.size(); ++i) {
        const ResultRow& row = report.rows.at(i);
        QStringList cells(row.cells.begin(), row.cells.end());
        // Unlike the table, the mark goes last, so the row's own cells keep their positions with
        // or without a baseline.
        if (report.baseline)
            cells.append(RowMark(report, i));
        AppendLine(out, cells);
    }
    if (report.baseline) {
        for (const ResultRow& row : report.baseline->resolved) {
            QStringList cells(row.cells.begin(), row.cells.end());
            cells.append(ResolvedMark());
            AppendLine(out, cells);
        }
    }
    return out.toUtf8();
}

} // namespace skm::cli
