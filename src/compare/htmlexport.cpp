/*
 * Builds the HTML export as one QString. AppendTable adds each part's table and runs every cell
 * through HtmlCellText; the whole string is then converted to UTF-8 behind a byte-order mark. The
 * single-table overload wraps its table as one part with an empty title, and AppendTable does not
 * write part titles.
 */
#include "compare/htmlexport.h"

namespace skm {

namespace {

const QString LineEnd = QStringLiteral("\r\n");

// Writes the header row with the given colour and bold text, then every row in table order; each
// cell goes on a line of its own ended by CR LF.
void AppendTable(QString& html, const ResultTable& table, const QString& colour) {
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\" "
                           "width=\"100%\">") +
            LineEnd;
    html += QStringLiteral("<tr>") + LineEnd;
    for (const QString& text : table.header.cells)
        html += QStringLiteral("<td nowrap BGCOLOR=\"#") + colour + QStringLiteral("\"><B>") +
                HtmlCellText(text) + QStringLiteral("</B></td>") + LineEnd;
    html += QStringLiteral("</tr>") + LineEnd;
    for (const ResultRow& row : table.rows) {
        html += QStringLiteral("<tr>") + LineEnd;
        for (const QString& text : row.cells)
            html += QStringLiteral("<td nowrap>") + HtmlCellText(text) + QStringLiteral("</td>") +
                    LineEnd;
        html += QStringLiteral("</tr>") + LineEnd;
    }
    // The trailing <p> separates one part's table from the next.
    html += QStringLiteral("</table><p>") + LineEnd;
}

QString ColourText(unsigned rgb) {
    // Only the low 24 bits are kept, padded to six upper-case hex digits: 0xB4B4B4 gives "B4B4B4",
    // and 0xFF gives "0000FF".
    return QStringLiteral("%1").arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString HtmlCellText(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("<br>");
    QString result;
    result.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            result += QStringLiteral("&amp;");
            break;
        case u'<':
            result += QStringLiteral("&lt;");
            break;
        case u'>':
            result += QStringLiteral("&gt;");
            break;
        // Only CR becomes <br>; LF is copied unchanged, so CR LF becomes "<br>" followed by an LF.
        case u'\r':
            result += QStringLiteral("<br>");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QByteArray HtmlExport(const ResultTable& table, unsigned headerColour) {
    return HtmlExport(std::vector<ExportPart>{{QString(), &table}}, headerColour);
}

QByteArray HtmlExport(const std::vector<ExportPart>& parts, unsigned headerColour) {
    const QString colour = ColourText(headerColour);
    QString html;
    for (const ExportPart& part : parts)
        AppendTable(html, *part.table, colour);
    // The byte-order mark is added once for the whole file, not once per part.
    return QByteArrayLiteral("\xEF\xBB\xBF") + html.toUtf8();
}

} // namespace skm
