#pragma once

#include "compare/compareoptions.h"

#include <QString>
#include <QStringList>

namespace skm::cli {

enum class OutputFormat { Table, Tsv, Json, Html, Xlsx, Docx };

// What the command line asked for. Help and version requests end parsing early.
struct CliArguments {
    enum class Request { Compare, Help, Version };

    Request request = Request::Compare;
    QString source1;
    QString source2;
    CompareOptions options;
    // Given by --format; otherwise chosen by the extension of --output, table by default.
    OutputFormat format = OutputFormat::Table;
    QString outputFile; // empty: standard output
    QString logFile;    // empty: no log file
    bool quiet = false;
};

// Reads the arguments after the program name. Fails with SkmError carrying one German line
// that names the faulty argument; xlsx and docx without --output fail too (no binary file on
// standard output).
CliArguments ParseCliArguments(const QStringList& arguments);

// The format an --output file's extension names (.htm, .html, .xlsx, .docx, .json, .tsv, in
// any letter case); table for any other name.
OutputFormat FormatOfFileName(const QString& fileName);

// The text of --help.
QString CliHelpText();

} // namespace skm::cli
