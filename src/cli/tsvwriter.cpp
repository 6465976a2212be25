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
    AppendLine(out, ReportHeaders(report));
    for (const ResultRow& row : report.rows)
        AppendLine(out, QStringList(row.cells.begin(), row.cells.end()));
    return out.toUtf8();
}

} // namespace skm::cli
