/*
 * Renders one result row for the clipboard, both as tab-separated text and as a one-row HTML
 * table.
 */
#include "compare/rowtext.h"

#include <QStringList>

namespace skm {

QString RowText(const ResultRow& row) {
    const QStringList cells(row.cells.begin(), row.cells.end());
    return cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
}

QString RowHtml(const ResultRow& row) {
    QString html = QStringLiteral("<table><tr>");
    for (const QString& cell : row.cells)
        html += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
    return html + QStringLiteral("</tr></table>");
}

} // namespace skm
