#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace skm::test {

// Reads an .xlsx or .docx file with the independent readers python3-openpyxl and python3-docx
// (officereader.py) and returns what they found; a reader failure fails the running test.
QJsonObject ReadOfficeFile(const QString& path);

// The rows of a sheet of ReadOfficeFile's answer for an .xlsx; an empty cell is "".
QList<QStringList> SheetRows(const QJsonObject& workbook, int sheet = 0);
// The rows of a table of ReadOfficeFile's answer for a .docx.
QList<QStringList> DocumentTableRows(const QJsonObject& document, int table = 0);

} // namespace skm::test
