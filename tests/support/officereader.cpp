/*
 * Runs the Python reader script named by SKEMORA_OFFICE_READER on a file and parses its JSON
 * output. The helpers turn the arrays of cell arrays in that answer into lists of string rows.
 */
#include "officereader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace skm::test {

namespace {

// toString gives "" for any cell that is not a JSON string.
QList<QStringList> Rows(const QJsonArray& rows) {
    QList<QStringList> result;
    for (const QJsonValue& row : rows) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        result << cells;
    }
    return result;
}

} // namespace

QJsonObject ReadOfficeFile(const QString& path) {
    QProcess reader;
    // The Debian interpreter: the readers are Debian packages.
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(SKEMORA_OFFICE_READER), path});
    // The wait is at most 60 seconds. Failures use EXPECT, so the test goes on and gets whatever
    // object was parsed, which is empty when the output is not valid JSON.
    const bool finished = reader.waitForFinished(60000);
    EXPECT_TRUE(finished) << "reader did not finish";
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reader.readAllStandardOutput(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

QList<QStringList> SheetRows(const QJsonObject& workbook, int sheet) {
    // A missing key or index yields an undefined value whose toArray is empty, so the result is
    // then an empty list.
    return Rows(workbook[QStringLiteral("sheets")][sheet][QStringLiteral("rows")].toArray());
}

QList<QStringList> DocumentTableRows(const QJsonObject& document, int table) {
    return Rows(document[QStringLiteral("tables")][table].toArray());
}

} // namespace skm::test
