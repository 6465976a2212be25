#pragma once

#include "cli/cliarguments.h"
#include "cli/comparereport.h"
#include "compare/compareoutcome.h"
#include "compare/compareside.h"

#include <QByteArray>
#include <QStringList>
#include <cstdio>

namespace skm {
class CompareSink;
}

namespace skm::cli {

// The pieces the commands share to run a compare and write what it found.

// One line: line breaks of server messages become blanks.
QString OneLine(const QString& message);
// Writes and flushes.
void WriteAll(std::FILE* stream, const QByteArray& bytes);
// One compare's result in the chosen format, exactly as compare prints it.
QByteArray FormatReport(OutputFormat format, const CompareReport& report);
// Writes the rows of a report as a baseline: tsv for a name ending in .tsv, json otherwise;
// put in place only when complete.
void WriteBaselineFile(const QString& path, const CompareReport& report);
// The rows that count as differences: those the baseline does not accept, or all of them.
qsizetype NewRowCount(const CompareReport& report);
// Log lines as text, one per line.
QByteArray LogFileText(const QStringList& lines);
// "skemora-cli: " and the message on one line.
QByteArray ErrorLine(const QString& message);
// Runs the engine and returns the objects that could not be read (the compare is incomplete
// when there are any); throws SkmError for a connection that cannot be opened or a run that
// could not be finished.
QList<NotComparedObject> RunCompareEngine(const CompareSide& db1, const CompareSide& db2,
                                          const CompareOptions& options, CompareSink& sink);

} // namespace skm::cli
