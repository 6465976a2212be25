/*
 * Lays out a CompareReport as an aligned plain-text grid. Every line is first built as a list of
 * visible cells: the header, each report row, and, with a baseline, the resolved baseline rows.
 * Only then are the column widths taken, as the longest cell of each column over all those lines.
 * The lines are written padded to those widths, with the rule line built as cells of dashes so it
 * passes through the same padding. The summary lines follow after a blank line.
 */
#include "cli/tablewriter.h"

#include "cli/notcompared.h"

#include <vector>

namespace skm::cli {
namespace {

// The escapes make a cell longer, so widths must be measured on the escaped text, as WriteTable
// does; "a\nb" becomes the four characters a\nb.
QString VisibleCell(QString cell) {
    cell.replace(u'\r', QStringLiteral("\\r"));
    cell.replace(u'\n', QStringLiteral("\\n"));
    cell.replace(u'\t', QStringLiteral("\\t"));
    return cell;
}

using Widths = std::vector<qsizetype>;

// leftJustified pads a cell to its column's width but never truncates it, and columns are
// separated by two blanks.
void AppendLine(QString& out, const QStringList& cells, const Widths& widths) {
    QString line;
    for (qsizetype column = 0; column < cells.size(); ++column) {
        if (column > 0)
            line += QStringLiteral("  ");
        line += cells.at(column).leftJustified(widths[static_cast<std::size_t>(column)]);
    }
    // Padding of the last columns would only leave trailing blanks.
    while (line.endsWith(u' '))
        line.chop(1);
    out += line;
    out += u'\n';
}

// When marked is false the mark is ignored, so callers pass an empty QString.
QStringList VisibleCells(const ResultRow& row, const QString& mark, bool marked) {
    QStringList cells;
    // The mark stands in front, where it is seen first.
    if (marked)
        cells.append(mark);
    for (const QString& cell : row.cells)
        cells.append(VisibleCell(cell));
    return cells;
}

// The accepted count is derived rather than stored: 10 rows with newRows 3 give "Davon 7
// akzeptiert, 3 neu".
QString BaselineSummary(const BaselineMatch& baseline, qsizetype rows) {
    return QStringLiteral("Davon %1 akzeptiert, %2 neu; %3 Zeilen der Baseline erledigt.")
        .arg(rows - baseline.newRows)
        .arg(baseline.newRows)
        .arg(baseline.resolved.size());
}

} // namespace

QString DifferenceSummary(qsizetype count) {
    if (count == 0)
        return QStringLiteral("Keine Unterschiede gefunden.");
    if (count == 1)
        return QStringLiteral("1 Unterschied gefunden.");
    return QStringLiteral("%1 Unterschiede gefunden.").arg(count);
}

QByteArray WriteTable(const CompareReport& report) {
    // With a baseline, the header and every line get one extra leading cell, so all columns stay
    // aligned.
    const bool marked = report.baseline.has_value();
    QList<QStringList> lines;
    lines.reserve(report.rows.size() + 1);
    QStringList header;
    if (marked)
        header.append(QStringLiteral("Baseline"));
    for (const QString& cell : ReportHeaders(report))
        header.append(VisibleCell(cell));
    lines.append(header);
    for (qsizetype i = 0; i < report.rows.size(); ++i)
        lines.append(
            VisibleCells(report.rows.at(i), marked ? RowMark(report, i) : QString(), marked));
    // Resolved rows come after the report's rows and do not count toward DifferenceSummary, which
    // uses report.rows.size() only.
    if (marked)
        for (const ResultRow& row : report.baseline->resolved)
            lines.append(VisibleCells(row, ResolvedMark(), true));

    // Example: a header cell "Name" and a row cell "Kunden" make that column 6 wide.
    Widths widths(static_cast<std::size_t>(header.size()), 0);
    for (const QStringList& cells : lines)
        for (qsizetype column = 0; column < cells.size(); ++column)
            widths[static_cast<std::size_t>(column)] =
                std::max(widths[static_cast<std::size_t>(column)], cells.at(column).size());

    QString out;
    // The header was appended first, so lines is never empty, even when the report has no rows.
    AppendLine(out, lines.first(), widths);
    QStringList rules;
    for (const qsizetype width : widths)
        rules.append(QString(width, u'-'));
    AppendLine(out, rules, widths);
    for (qsizetype i = 1; i < lines.size(); ++i)
        AppendLine(out, lines.at(i), widths);
    out += u'\n';
    out += DifferenceSummary(report.rows.size());
    if (!report.notCompared.isEmpty())
        out += u' ' + NotComparedSummary(report.notCompared.size());
    out += u'\n';
    if (marked) {
        out += BaselineSummary(*report.baseline, report.rows.size());
        out += u'\n';
    }
    return out.toUtf8();
}

} // namespace skm::cli
