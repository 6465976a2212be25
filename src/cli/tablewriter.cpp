#include "cli/tablewriter.h"

#include "cli/notcompared.h"

#include <array>

namespace skm::cli {
namespace {

QString VisibleCell(QString cell) {
    cell.replace(u'\r', QStringLiteral("\\r"));
    cell.replace(u'\n', QStringLiteral("\\n"));
    cell.replace(u'\t', QStringLiteral("\\t"));
    return cell;
}

using Widths = std::array<qsizetype, ResultRow::ColumnCount>;

void AppendLine(QString& out, const QStringList& cells, const Widths& widths) {
    QString line;
    for (int column = 0; column < ResultRow::ColumnCount; ++column) {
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

} // namespace

QString DifferenceSummary(qsizetype count) {
    if (count == 0)
        return QStringLiteral("Keine Unterschiede gefunden.");
    if (count == 1)
        return QStringLiteral("1 Unterschied gefunden.");
    return QStringLiteral("%1 Unterschiede gefunden.").arg(count);
}

QByteArray WriteTable(const CompareReport& report) {
    QList<QStringList> lines;
    lines.reserve(report.rows.size() + 1);
    QStringList header;
    for (const QString& cell : ReportHeaders(report))
        header.append(VisibleCell(cell));
    lines.append(header);
    for (const ResultRow& row : report.rows) {
        QStringList cells;
        for (const QString& cell : row.cells)
            cells.append(VisibleCell(cell));
        lines.append(cells);
    }

    Widths widths{};
    for (const QStringList& cells : lines)
        for (int column = 0; column < ResultRow::ColumnCount; ++column)
            widths[static_cast<std::size_t>(column)] =
                std::max(widths[static_cast<std::size_t>(column)], cells.at(column).size());

    QString out;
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
    return out.toUtf8();
}

} // namespace skm::cli
