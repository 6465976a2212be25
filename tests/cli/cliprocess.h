#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace skm::test {

// What one run of the built skemora-cli left behind.
struct CliResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The path of the built skemora-cli.
QString CliProgramPath();

// Runs skemora-cli with the arguments and waits for it to end; a crash fails the test.
CliResult RunCli(const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The lines of tsv output split into cells, with \\, \t, \r and \n decoded; every line must
// hold exactly seven cells.
QList<QStringList> ParseTsv(const QByteArray& output);

// The json output as an object; a parse error fails the test.
QJsonObject ParseJson(const QByteArray& output);
// The "rows" array of json output, each row as its seven cells in column order.
QList<QStringList> JsonRows(const QJsonObject& report);

// The whole content of a file the program wrote; a file that cannot be read fails the test.
QByteArray ReadFileBytes(const QString& path);
// Writes a fixture file; a file that cannot be created fails the test.
void WriteFile(const QString& path, const QByteArray& bytes);

// Standard error as text, checked to be exactly one line that starts with "skemora-cli: ".
QString SingleErrorLine(const CliResult& result);

} // namespace skm::test
