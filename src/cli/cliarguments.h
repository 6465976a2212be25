#pragma once

#include "compare/compareoptions.h"

#include <QString>
#include <QStringList>

namespace skm::cli {

enum class OutputFormat { Table, Tsv, Json, Html };

// What the command line asked for. Help and version requests end parsing early.
struct CliArguments {
    enum class Request { Compare, Help, Version };

    Request request = Request::Compare;
    QString source1;
    QString source2;
    CompareOptions options;
    OutputFormat format = OutputFormat::Table;
    QString outputFile; // empty: standard output
    QString logFile;    // empty: no log file
    bool quiet = false;
};

// Reads the arguments after the program name. Fails with SkmError carrying one German line
// that names the faulty argument; a format that exists but is not available here fails too.
CliArguments ParseCliArguments(const QStringList& arguments);

// The text of --help.
QString CliHelpText();

} // namespace skm::cli
