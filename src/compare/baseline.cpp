/*
 * Turns a baseline file into result rows and matches a compare's result rows against them.
 * ParseBaseline picks the reader by the first non-blank byte: "{" goes to the JSON reader,
 * anything else to the TSV reader. Both readers raise a German SkmError through Fail.
 * MatchBaseline then counts the baseline rows by their seven-cell key and uses up one count for
 * each result row it accepts.
 */
#include "compare/baseline.h"

#include "schema/skmerror.h"
#include "schema/userfile.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace skm {
namespace {

// The size bound of 256 MiB that ReadBaselineFile hands to ReadUserFile.
constexpr qint64 kBaselineFileLimit = qint64(256) * 1024 * 1024;

// Joins the cells with a NUL after each one, so ("ab", "c") and ("a", "bc") give different keys
// ("ab\0c\0" against "a\0bc\0").
QString RowKey(const ResultRow& row) {
    QString key;
    for (const QString& cell : row.cells) {
        key += cell;
        key += QChar(u'\0');
    }
    return key;
}

// Marked noreturn, so the callers go on after a failed check without an else branch.
[[noreturn]] void Fail(const QString& fileName, const QString& fault) {
    throw SkmError(
        QStringLiteral("Die Baseline-Datei \"%1\" ist fehlerhaft: %2").arg(fileName, fault));
}

// A backslash that is the last character stays as it is. Any other escaped character stands for
// itself, so "\\\\" gives one backslash and "\\x" gives "x".
QString UnescapeTsvCell(QStringView cell) {
    QString text;
    text.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c != u'\\' || i + 1 == cell.size()) {
            text += c;
            continue;
        }
        const QChar next = cell.at(++i);
        if (next == u't')
            text += u'\t';
        else if (next == u'r')
            text += u'\r';
        else if (next == u'n')
            text += u'\n';
        else
            text += next;
    }
    return text;
}

QList<ResultRow> ParseTsv(const QString& text, const QString& fileName) {
    QList<ResultRow> rows;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    // The first line is the header with the connection titles of that run.
    for (qsizetype number = 1; number < lines.size(); ++number) {
        QStringView line = lines.at(number);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QList<QStringView> cells = line.split(u'\t');
        // An eighth cell is allowed; only the resolved mark drops the row, so a row marked
        // "akzeptiert" or "neu" is read like a seven-cell row.
        if (cells.size() != ResultRow::ColumnCount && cells.size() != ResultRow::ColumnCount + 1)
            Fail(fileName, QStringLiteral("Zeile %1 hat %2 Spalten statt 7")
                               .arg(number + 1)
                               .arg(cells.size()));
        if (cells.size() == ResultRow::ColumnCount + 1 && cells.last() == ResolvedMark())
            continue;
        ResultRow row;
        for (int column = 0; column < ResultRow::ColumnCount; ++column)
            row[column] = UnescapeTsvCell(cells.at(column));
        rows.append(row);
    }
    return rows;
}

// A document that is not an object yields an empty object, so it fails as a missing "rows". An
// entry that is not an object also yields an empty object and fails on its first key, "level".
QList<ResultRow> ParseJson(const QByteArray& bytes, const QString& fileName) {
    static const char* const keys[ResultRow::ColumnCount] = {"level",     "object", "name", "entry",
                                                             "entryName", "db1",    "db2"};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        Fail(fileName, QStringLiteral("kein gültiges JSON (Fehler bei Byte %1)").arg(error.offset));
    const QJsonValue rowsValue = document.object().value(u"rows");
    if (!rowsValue.isArray())
        Fail(fileName, QStringLiteral("die Liste \"rows\" fehlt"));
    const QJsonArray list = rowsValue.toArray();
    QList<ResultRow> rows;
    rows.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject object = list.at(i).toObject();
        ResultRow row;
        for (int column = 0; column < ResultRow::ColumnCount; ++column) {
            const QJsonValue cell = object.value(QLatin1String(keys[column]));
            if (!cell.isString())
                Fail(fileName, QStringLiteral("rows[%1].%2 fehlt oder ist kein Text")
                                   .arg(i)
                                   .arg(QLatin1String(keys[column])));
            row[column] = cell.toString();
        }
        rows.append(row);
    }
    return rows;
}

} // namespace

// Matches by count, not by position. For example, with key X twice in the baseline and three times
// in the rows, the first two X rows are accepted and the third counts as new. With X once in the
// rows instead, one X is left over and listed as resolved.
BaselineMatch MatchBaseline(const QList<ResultRow>& rows, const QList<ResultRow>& baseline) {
    QHash<QString, qsizetype> available;
    for (const ResultRow& row : baseline)
        ++available[RowKey(row)];
    BaselineMatch match;
    match.accepted.reserve(static_cast<std::size_t>(rows.size()));
    for (const ResultRow& row : rows) {
        const QString key = RowKey(row);
        // operator[] inserts a zero count for keys the baseline lacks, so such a row is never
        // accepted.
        qsizetype& left = available[key];
        const bool accepted = left > 0;
        if (accepted)
            --left;
        else
            ++match.newRows;
        match.accepted.push_back(accepted);
    }
    // What is left over did not occur: list it in the baseline's order, once per copy left.
    for (const ResultRow& row : baseline) {
        const QString key = RowKey(row);
        qsizetype& left = available[key];
        if (left > 0) {
            --left;
            match.resolved.append(row);
        }
    }
    return match;
}

QList<ResultRow> ParseBaseline(const QByteArray& bytes, const QString& fileName) {
    // Only the test uses the trimmed copy; both readers get the bytes unchanged.
    const QByteArray trimmed = bytes.trimmed();
    if (trimmed.isEmpty())
        Fail(fileName, QStringLiteral("die Datei ist leer"));
    if (trimmed.startsWith('{'))
        return ParseJson(bytes, fileName);
    return ParseTsv(QString::fromUtf8(bytes), fileName);
}

QList<ResultRow> ReadBaselineFile(const QString& path) {
    return ParseBaseline(
        ReadUserFile(path, kBaselineFileLimit, QStringLiteral("Die Baseline-Datei")), path);
}

QString AcceptedMark() {
    return QStringLiteral("akzeptiert");
}

QString NewMark() {
    return QStringLiteral("neu");
}

QString ResolvedMark() {
    return QStringLiteral("erledigt");
}

} // namespace skm
