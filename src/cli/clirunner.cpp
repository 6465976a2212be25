#include "cli/clirunner.h"

#include "compare/baseline.h"

#include "app/versionrecord.h"
#include "cli/cliarguments.h"
#include "cli/clicomparesink.h"
#include "cli/clioutput.h"
#include "cli/comparereport.h"
#include "cli/documentrun.h"
#include "cli/jsonwriter.h"
#include "cli/notcompared.h"
#include "cli/outputtarget.h"
#include "cli/sourceresolver.h"
#include "cli/tablewriter.h"
#include "cli/terminalprogress.h"
#include "cli/tsvwriter.h"
#include "compare/compareengine.h"
#include "compare/docxexport.h"
#include "compare/htmlexport.h"
#include "compare/loglineformatter.h"
#include "compare/xlsxexport.h"
#include "schema/connectiondescription.h"
#include "schema/datalink.h"
#include "schema/localpath.h"
#include "schema/skmerror.h"
#include "schema/userfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>
#include <optional>
#include <unistd.h>

namespace skm::cli {
namespace {

// "1.12 (Release: 126)": the numbered form with release part, as the about box shows it.
QString NumberedVersionText() {
    VersionRecord record;
    record.LangId = QStringLiteral("0407");
    record.ExeName = QCoreApplication::applicationFilePath();
    return record.VersionText(VersionForm::NumberedWithRelease);
}

} // namespace

// Server messages may span several lines; the error report is one line.
QString OneLine(const QString& message) {
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return QString(message).replace(breaks, QStringLiteral(" ")).trimmed();
}

// "skemora-cli: " and the message on one line.
QByteArray ErrorLine(const QString& message) {
    return (QStringLiteral("skemora-cli: ") + OneLine(message) + u'\n').toUtf8();
}

void WriteAll(std::FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

QByteArray FormatReport(OutputFormat format, const CompareReport& report) {
    switch (format) {
    case OutputFormat::Tsv:
        return WriteTsv(report);
    case OutputFormat::Json:
        return WriteJson(report);
    case OutputFormat::Html:
        return HtmlExport(ReportTable(report));
    case OutputFormat::Xlsx:
        return XlsxExport(ReportTable(report));
    case OutputFormat::Docx:
        return DocxExport(ReportTable(report));
    case OutputFormat::Table:
        break;
    }
    return WriteTable(report);
}

// The lines as the log window shows them: a message's own line breaks become lines of the file
// that start with the stamp as well.
QByteArray LogFileText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        for (const QString& shown : LogLineFormatter::DisplayLines(line)) {
            text += shown;
            text += u'\n';
        }
    return text.toUtf8();
}

// A baseline is the tsv or json output of the run, unmarked.
void WriteBaselineFile(const QString& path, const CompareReport& report) {
    CompareReport unmarked = report;
    unmarked.baseline.reset();
    OutputTarget(path).commit(FormatOfFileName(path) == OutputFormat::Tsv ? WriteTsv(unmarked)
                                                                          : WriteJson(unmarked));
}

qsizetype NewRowCount(const CompareReport& report) {
    return report.baseline ? report.baseline->newRows : report.rows.size();
}

// The engine reports how the run ended instead of throwing; anything but a finished run is a
// compare that could not be made. Answers the objects that a finished run could not read.
QList<NotComparedObject> RunCompareEngine(const CompareSide& db1, const CompareSide& db2,
                                          const CompareOptions& options, CompareSink& sink) {
    CompareEngine engine(db1, db2, options, sink);
    const CompareOutcome outcome = engine.RunCompare();
    switch (outcome.status) {
    case CompareOutcome::Status::Finished:
        return outcome.notCompared;
    case CompareOutcome::Status::ConnectFailed:
        throw SkmError(QStringLiteral("Verbindung kann nicht geöffnet werden: ") + outcome.message);
    case CompareOutcome::Status::Cancelled:
    case CompareOutcome::Status::Failed:
        break;
    }
    throw SkmError(QStringLiteral("Vergleich nicht möglich: ") + outcome.message);
}

namespace {

// The result and the log never replace a database that is being compared.
void RefuseSourceAsTarget(const QString& target, const CliArguments& arguments) {
    if (UserFileKindOf(target) != UserFileKind::Regular)
        return;
    for (const QString& source : {arguments.source1, arguments.source2})
        if (SameFile(source, target))
            throw SkmError(
                QStringLiteral(
                    "Die Datei \"%1\" ist eine der Quellen und wird nicht überschrieben.")
                    .arg(DisplayText(target)));
}

int Compare(const CliArguments& arguments, std::FILE* out, std::FILE* errors) {
    const QString connection1 = ResolveSource(arguments.source1);
    const QString connection2 = ResolveSource(arguments.source2);
    const CompareSide db1{connection1, ConnectionTitle(ResolveConnectionString(connection1))};
    const CompareSide db2{connection2, ConnectionTitle(ResolveConnectionString(connection2))};

    for (const QString& target :
         {arguments.outputFile, arguments.logFile, arguments.writeBaselineFile})
        if (!target.isEmpty())
            RefuseSourceAsTarget(target, arguments);
    // A baseline that cannot be read fails the run before it starts.
    std::optional<QList<ResultRow>> baseline;
    if (!arguments.baselineFile.isEmpty())
        baseline = ReadBaselineFile(arguments.baselineFile);
    RefuseOneFileForOutputAndLog(arguments.outputFile, arguments.logFile);

    std::unique_ptr<OutputTarget> outputFile;
    if (!arguments.outputFile.isEmpty())
        outputFile = std::make_unique<OutputTarget>(arguments.outputFile);
    std::unique_ptr<OutputTarget> logFile;
    if (!arguments.logFile.isEmpty())
        logFile = std::make_unique<OutputTarget>(arguments.logFile);

    std::optional<TerminalProgress> progress;
    if (!arguments.quiet && isatty(fileno(errors)))
        progress.emplace(errors, TerminalProgress::PassNames(arguments.options));
    CliCompareSink sink(progress ? &*progress : nullptr, logFile != nullptr);

    std::optional<SkmError> failure;
    QList<NotComparedObject> notCompared;
    try {
        notCompared = RunCompareEngine(db1, db2, arguments.options, sink);
    } catch (const SkmError& error) {
        failure = error;
    }
    progress.reset();
    // The log of a failed run is kept too: it shows how far the run came. A run that never
    // connected has nothing to show and leaves no file.
    if (logFile && !sink.logLines().isEmpty())
        logFile->commit(LogFileText(sink.logLines()));
    if (failure)
        throw *failure;

    CompareReport report{db1.title, db2.title, arguments.options, sink.rows(), notCompared};
    if (!arguments.writeBaselineFile.isEmpty())
        WriteBaselineFile(arguments.writeBaselineFile, report);
    if (baseline)
        report.baseline = MatchBaseline(report.rows, *baseline);
    const QByteArray bytes = FormatReport(arguments.format, report);
    if (outputFile)
        outputFile->commit(bytes);
    else if (!arguments.quiet)
        WriteAll(out, bytes);
    // An incomplete compare is never a clean result, whatever rows it found.
    if (!notCompared.isEmpty()) {
        for (const NotComparedObject& object : notCompared)
            WriteAll(errors, ErrorLine(NotComparedMessage(object)));
        return CompareFailed;
    }
    return NewRowCount(report) == 0 ? NoDifferences : DifferencesFound;
}

} // namespace

int CliRunner::run(const QStringList& arguments) {
    try {
        const CliArguments parsed = ParseCliArguments(arguments);
        switch (parsed.request) {
        case CliArguments::Request::Help:
            WriteAll(m_out, CliHelpText().toUtf8());
            return NoDifferences;
        case CliArguments::Request::Version:
            WriteAll(m_out,
                     (QStringLiteral("skemora-cli ") + NumberedVersionText() + u'\n').toUtf8());
            return NoDifferences;
        case CliArguments::Request::Compare:
            break;
        }
        if (parsed.command == CliArguments::Command::Run)
            return RunCompareDocument(parsed, m_out, m_errors);
        return Compare(parsed, m_out, m_errors);
    } catch (const SkmError& error) {
        printError(error.message());
    } catch (const std::exception& error) {
        printError(QString::fromLocal8Bit(error.what()));
    }
    return CompareFailed;
}

void CliRunner::printError(const QString& message) const {
    WriteAll(m_errors, ErrorLine(message));
}

} // namespace skm::cli
