#pragma once

#include <QByteArray>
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

// Runs skemora-cli with the arguments and waits for it to end; a crash fails the test.
CliResult RunCli(const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Standard error as text, checked to be exactly one line that starts with "skemora-cli: ".
QString SingleErrorLine(const CliResult& result);

} // namespace skm::test
