#include "cli/tsvwriter.h"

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
    QString escaped;
    escaped.reserve(cell.size());
    for (const QChar c : cell) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QByteArray WriteTsv(const CompareReport& report) {
    QString out;
    AppendLine(out, ReportHeaders(report));
    for (const ResultRow& row : report.rows)
        AppendLine(out, QStringList(row.cells.begin(), row.cells.end()));
    return out.toUtf8();
}

} // namespace skm::cli
