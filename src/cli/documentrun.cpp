/*
 * Runs the compares stored in a compare document one after another and collects their output,
 * which is written once at the end. RunCompareDocument reads and checks the document. For each
 * compare it resolves the two connection sides through DocumentSide, which may add an environment
 * password, and reads the baseline. It then runs the engine into a CliCompareSink and hands the
 * finished CompareReport to DocumentOutput. DocumentOutput keeps per-format state (text blocks,
 * one JSON array, or tables with captions) and turns it into bytes only after the loop. An error
 * in one compare is caught inside the loop, so the remaining compares still run. The log and
 * output targets are committed last, and the exit status combines failures with differences found.
 */
#include "cli/documentrun.h"

#include "compare/baseline.h"

#include "cli/clicomparesink.h"
#include "cli/clioutput.h"
#include "cli/clirunner.h"
#include "cli/notcompared.h"
#include "cli/outputtarget.h"
#include "cli/terminalprogress.h"
#include "compare/docxexport.h"
#include "compare/htmlexport.h"
#include "compare/xlsxexport.h"
#include "document/comparedocument.h"
#include "document/connectionpassword.h"
#include "document/inifileio.h"
#include "schema/connectiondescription.h"
#include "schema/connectionstring.h"
#include "schema/datalink.h"
#include "schema/skmerror.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <deque>
#include <memory>
#include <optional>
#include <unistd.h>

namespace skm::cli {
namespace {

// A missing file and a file that cannot be parsed both stop the run before anything else happens.
// A parse error from ReadIniFile is replaced by the "damaged" message, so the user sees the
// document path rather than the reader's detail. A document that fails DocumentVersionMatches
// against this program's product version gets the same message.
IniFile ReadUsableDocument(const QString& path) {
    if (!QFileInfo::exists(path))
        throw SkmError(DocumentNotFoundMessage(path));
    IniFile document;
    try {
        document = ReadIniFile(path);
    } catch (const SkmError&) {
        throw SkmError(DocumentDamagedMessage(path));
    }
    if (!DocumentVersionMatches(document, DocumentWriter::ThisProgram().productVersion))
        throw SkmError(DocumentDamagedMessage(path));
    return document;
}

// The password for connection `position` from the environment, when it may need one.
QString WithEnvironmentPassword(const QString& connectionString, int position) {
    // A string that may not need a password, or already carries one, comes back unchanged, so an
    // environment variable never overrides a stored password.
    if (!MayNeedPassword(connectionString) || HasConnectionPassword(connectionString))
        return connectionString;
    // The numbered variable is tried before the plain one. For position 2 the names tried are
    // PasswordVariable + "_2", then PasswordVariable. Only qEnvironmentVariableIsSet is checked,
    // so a variable that is set but empty still supplies an empty password.
    const QByteArray own = QByteArray(PasswordVariable) + '_' + QByteArray::number(position);
    for (const QByteArray& name : {own, QByteArray(PasswordVariable)}) {
        if (qEnvironmentVariableIsSet(name.constData()))
            return WithConnectionPassword(connectionString, qEnvironmentVariable(name.constData()));
    }
    return connectionString;
}

// Returns nullopt for a position outside 1..DocumentConnectionCount or for a stored connection
// string that is empty. The caller turns either case into "Das Dokument nennt keine Verbindung".
// The title is taken from the resolved stored string, while the side carries the stored string
// plus any password.
std::optional<CompareSide> DocumentSide(const IniFile& document, int position) {
    if (position < 1 || position > DocumentConnectionCount(document))
        return std::nullopt;
    const QString stored = ReadDocumentConnection(document, position).connectionString;
    if (stored.isEmpty())
        return std::nullopt;
    return CompareSide{WithEnvironmentPassword(stored, position),
                       ConnectionTitle(ResolveConnectionString(stored))};
}

// The baseline of a compare: the command line's, else the one the document names (a relative
// path lies beside the document). Read before the compare runs: a baseline that cannot be read
// fails that compare.
std::optional<QList<ResultRow>> CompareBaseline(const CliArguments& arguments,
                                                const DocumentCompare& stored) {
    // The command-line baseline replaces the document's own. RunCompareDocument allows it only
    // when exactly one compare runs.
    if (!arguments.baselineFile.isEmpty())
        return ReadBaselineFile(arguments.baselineFile);
    if (stored.baseline.isEmpty())
        return std::nullopt;
    // For example, document /work/a.skm naming baseline "b.json" reads /work/b.json. A stored
    // absolute path is kept as it is by QDir::filePath.
    return ReadBaselineFile(QFileInfo(arguments.document).dir().filePath(stored.baseline));
}

QString CompareCaption(const CompareReport& report) {
    return QStringLiteral("Vergleich ") + report.title1 + QStringLiteral(" mit ") + report.title2;
}

// The output of all compares: blocks for table and tsv, one JSON array for json, one table
// (html, docx) or sheet (xlsx) per compare, titled with its caption.
class DocumentOutput {
public:
    explicit DocumentOutput(OutputFormat format) : m_format(format) {}

    // For json, FormatReport's bytes are parsed back into an object so that "caption" can be added
    // to it. Html, xlsx and docx keep the table and its caption for one export over all compares.
    // Table and tsv fall through to the text block below.
    void Add(const CompareReport& report) {
        switch (m_format) {
        case OutputFormat::Json: {
            QJsonObject object = QJsonDocument::fromJson(FormatReport(m_format, report)).object();
            object.insert(QStringLiteral("caption"), CompareCaption(report));
            m_array.append(object);
            return;
        }
        case OutputFormat::Html:
        case OutputFormat::Xlsx:
        case OutputFormat::Docx:
            m_tables.push_back(ReportTable(report));
            m_titles.append(CompareCaption(report));
            return;
        case OutputFormat::Table:
        case OutputFormat::Tsv:
            break;
        }
        // Blocks are separated by an empty line, with none before the first, and each block starts
        // with its caption line.
        if (!m_blocks.isEmpty())
            m_blocks += '\n';
        m_blocks += CompareCaption(report).toUtf8() + '\n' + FormatReport(m_format, report);
    }

    QByteArray Bytes() const {
        // Add appends to m_tables and m_titles together, so index i pairs a caption with its
        // table. The parts point into m_tables and stay valid only while this object lives.
        std::vector<ExportPart> parts;
        for (std::size_t i = 0; i < m_tables.size(); ++i)
            parts.push_back({m_titles.at(static_cast<qsizetype>(i)), &m_tables[i]});
        switch (m_format) {
        case OutputFormat::Json:
            return QJsonDocument(m_array).toJson(QJsonDocument::Indented);
        case OutputFormat::Html:
            return HtmlExport(parts);
        case OutputFormat::Xlsx:
            return XlsxExport(parts);
        case OutputFormat::Docx:
            return DocxExport(parts);
        case OutputFormat::Table:
        case OutputFormat::Tsv:
            break;
        }
        // For table and tsv, no compare added means an empty result.
        return m_blocks;
    }

private:
    OutputFormat m_format;
    QByteArray m_blocks;
    QJsonArray m_array;
    std::deque<ResultTable> m_tables; // stable addresses for the export parts
    QStringList m_titles;
};

} // namespace

int RunCompareDocument(const CliArguments& arguments, std::FILE* out, std::FILE* errors) {
    const IniFile document = ReadUsableDocument(arguments.document);
    const int compareCount = DocumentCompareCount(document);
    // --only counts from 1. Zero or less means every compare runs, so only a number above the
    // count is refused.
    if (arguments.only > compareCount)
        throw SkmError(QStringLiteral("Das Dokument enthält %1 Vergleiche; --only %2 gibt es "
                                      "nicht.")
                           .arg(compareCount)
                           .arg(arguments.only));

    // The same-file refusal comes before either target is made, so two save files are never opened
    // on one path. Both targets are created before any compare connects, so a directory or an
    // uncreatable file fails early.
    RefuseOneFileForOutputAndLog(arguments.outputFile, arguments.logFile);
    std::unique_ptr<OutputTarget> outputFile;
    if (!arguments.outputFile.isEmpty())
        outputFile = std::make_unique<OutputTarget>(arguments.outputFile);
    std::unique_ptr<OutputTarget> logFile;
    if (!arguments.logFile.isEmpty())
        logFile = std::make_unique<OutputTarget>(arguments.logFile);

    // For example, --only 3 gives first = last = 3. Without it the range is 1..compareCount. A
    // document with no compares gives last 0, so the loop does not run.
    const int first = arguments.only > 0 ? arguments.only : 1;
    const int last = arguments.only > 0 ? arguments.only : compareCount;
    const bool baselineArguments =
        !arguments.baselineFile.isEmpty() || !arguments.writeBaselineFile.isEmpty();
    // With a one-compare document and no --only, first == last == 1, so the baseline options are
    // still allowed.
    if (baselineArguments && last != first)
        throw SkmError(QStringLiteral("--baseline und --write-baseline gelten für einen "
                                      "Vergleich; das Dokument enthält %1 Vergleiche, --only N "
                                      "wählt einen.")
                           .arg(compareCount));

    DocumentOutput output(arguments.format);
    QStringList logLines;
    bool failed = false;
    bool differences = false;
    for (int number = first; number <= last; ++number) {
        const DocumentCompare stored = ReadDocumentCompare(document, number);
        // The command-line options are put over the options stored for this compare.
        const CompareOptions options = OverrideOptions(stored.options, arguments);
        const std::optional<CompareSide> db1 = DocumentSide(document, stored.db1);
        const std::optional<CompareSide> db2 = DocumentSide(document, stored.db2);
        // An SkmError anywhere in this block marks this compare failed, prints one "Vergleich N:"
        // line on errors, and continues with the next number.
        try {
            // The message names the first missing side: db1 if it is missing, otherwise db2.
            if (!db1 || !db2)
                throw SkmError(QStringLiteral("Das Dokument nennt keine Verbindung %1.")
                                   .arg(db1 ? stored.db2 : stored.db1));
            // The baseline is read before the engine runs, so an unreadable baseline fails this
            // compare without connecting.
            const std::optional<QList<ResultRow>> baseline = CompareBaseline(arguments, stored);
            std::optional<TerminalProgress> progress;
            if (!arguments.quiet && isatty(fileno(errors)))
                progress.emplace(errors, TerminalProgress::PassNames(options));
            CliCompareSink sink(progress ? &*progress : nullptr, logFile != nullptr);
            std::optional<SkmError> failure;
            QList<NotComparedObject> notCompared;
            // The engine error is held rather than rethrown at once, so the progress display is
            // ended and the sink's log lines are kept first. A failed compare's log lines
            // therefore still reach the log file.
            try {
                notCompared = RunCompareEngine(*db1, *db2, options, sink);
            } catch (const SkmError& error) {
                failure = error;
            }
            progress.reset();
            logLines += sink.logLines();
            if (failure)
                throw *failure;
            CompareReport report{db1->title, db2->title, options, sink.rows(), notCompared};
            // The baseline file is written from the rows as found, before any baseline match is
            // attached to the report.
            if (!arguments.writeBaselineFile.isEmpty())
                WriteBaselineFile(arguments.writeBaselineFile, report);
            if (baseline)
                report.baseline = MatchBaseline(report.rows, *baseline);
            // Differences are decided by NewRowCount for each compare, and the flag stays set once
            // any compare reports some.
            differences = differences || NewRowCount(report) > 0;
            output.Add(report);
            // An incomplete compare is never a clean result, whatever rows it found.
            for (const NotComparedObject& object : notCompared)
                WriteAll(errors, ErrorLine(QStringLiteral("Vergleich %1: ").arg(number) +
                                           NotComparedMessage(object)));
            // Rows are still output for an incomplete compare, but it makes the whole run fail.
            failed = failed || !notCompared.isEmpty();
        } catch (const SkmError& error) {
            failed = true;
            WriteAll(errors,
                     ErrorLine(QStringLiteral("Vergleich %1: ").arg(number) + error.message()));
        }
    }
    // Compares that never connected have nothing to log and leave no file.
    if (logFile && !logLines.isEmpty())
        logFile->commit(LogFileText(logLines));
    // The output is committed even when some compares failed, and then holds only those that
    // finished. Without --output, --quiet suppresses standard output entirely.
    if (outputFile)
        outputFile->commit(output.Bytes());
    else if (!arguments.quiet)
        WriteAll(out, output.Bytes());
    // Failure outranks differences: one failed compare gives CompareFailed even if others found
    // differences.
    if (failed)
        return CompareFailed;
    return differences ? DifferencesFound : NoDifferences;
}

} // namespace skm::cli
