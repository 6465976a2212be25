#pragma once

#include "compare/compareoptions.h"

#include <QString>
#include <QStringList>
#include <utility>

namespace skm::cli {

enum class OutputFormat { Table, Tsv, Json, Html, Xlsx, Docx };

// What the command line asked for. Help and version requests end parsing early.
struct CliArguments {
    enum class Request { Compare, Help, Version };

    enum class Command { Compare, Run };

    Request request = Request::Compare;
    Command command = Command::Compare;
    QString source1;
    QString source2;
    QString document; // run: the compare document
    int only = 0;     // run: 1-based number of the one compare to run, 0 for all
    // The options of the command line applied to the defaults (compare).
    CompareOptions options;
    // Given by --format; otherwise chosen by the extension of --output, table by default.
    // The flags the command line set, in order, and whether it named exclusion prefixes: run
    // applies them over the options a document stores.
    QList<std::pair<bool CompareOptions::*, bool>> flagsGiven;
    bool exclusionsGiven = false;
    OutputFormat format = OutputFormat::Table;
    QString outputFile;        // empty: standard output
    QString logFile;           // empty: no log file
    QString baselineFile;      // empty: every row counts as a difference
    QString writeBaselineFile; // empty: no baseline written
    bool quiet = false;
};

// Reads the arguments after the program name. Fails with SkmError carrying one German line
// that names the faulty argument; xlsx and docx without --output fail too (no binary file on
// standard output).
CliArguments ParseCliArguments(const QStringList& arguments);

// The format an --output file's extension names (.htm, .html, .xlsx, .docx, .json, .tsv, in
// any letter case); table for any other name.
OutputFormat FormatOfFileName(const QString& fileName);

// The stored options with the command line's flags and prefixes put over them.
CompareOptions OverrideOptions(CompareOptions stored, const CliArguments& arguments);

// The environment variables that give passwords to the connections of a document.
inline constexpr const char* PasswordVariable = "SKEMORA_PASSWORD";

// The text of --help.
QString CliHelpText();

} // namespace skm::cli
