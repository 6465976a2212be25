/*
 * Runs one schema compare end to end. RunCompare announces the run to the sink, opens both
 * connections through OpenBothSides and writes the log header. It then runs the table, procedure,
 * sequence and type phases, each as two passes over the name lists through RunPhase. Any exception
 * is turned into a CompareOutcome, and the closing steps and CloseAll run whichever way the phases
 * ended. All sink calls come from the calling thread; the only other thread here frees the object
 * catalogues in CloseAll.
 */
#include "compare/compareengine.h"

#include "compare/bothsides.h"
#include "compare/comparereporter.h"
#include "compare/comparestep.h"
#include "compare/differencerows.h"
#include "compare/fieldcomparison.h"
#include "compare/indexcomparison.h"
#include "compare/lineescape.h"
#include "compare/nameindex.h"
#include "compare/objectcomparison.h"
#include "compare/parametercomparison.h"
#include "compare/tableobjectcomparison.h"
#include "schema/connectionstring.h"
#include "schema/schemabackend.h"
#include "schema/skmerror.h"

#include <future>
#include <utility>

namespace skm {

namespace {

using Bar = CompareSink::Bar;

// Prefers the SkmError text; other exceptions give their what() string, decoded with the local
// 8-bit encoding.
QString MessageOf(const std::exception& e) {
    if (const auto* error = dynamic_cast<const SkmError*>(&e))
        return error->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

CompareEngine::CompareEngine(CompareSide db1, CompareSide db2, CompareOptions options,
                             CompareSink& sink)
    : m_db1(std::move(db1)), m_db2(std::move(db2)), m_options(std::move(options)), m_sink(sink) {}

CompareEngine::~CompareEngine() {
    // Releases the connections and catalogues also when RunCompare was never called.
    CloseAll();
}

QString CompareEngine::CaptionFor(const QString& title1, const QString& title2) {
    return QStringLiteral("Vergleich ") + title1 + QStringLiteral(" mit ") + title2;
}

QString CompareEngine::caption() const {
    return CaptionFor(m_db1.title, m_db2.title);
}

CompareOutcome CompareEngine::RunCompare() {
    CompareOutcome outcome;
    CompareReporter out(m_sink, caption());
    try {
        m_sink.setCompareRunning(true);
        // Lets pending sink messages run before the captions are set.
        m_sink.yield();
        m_sink.setValueCaptions(m_db1.title, m_db2.title);
        m_sink.setCompareCaption(caption());
        m_sink.registerCompare();
        if (!OpenConnections(outcome))
            return outcome;
        m_sink.showProgress(true);
        WriteLogHeader(out);
        RunPhases(out);
    } catch (const std::exception& e) {
        const QString message = MessageOf(e);
        // A read that failed because the user cancelled it counts as the cancel.
        if (message == CompareReporter::CancelSignal() || m_sink.cancelRequested()) {
            outcome.status = CompareOutcome::Status::Cancelled;
            outcome.message = CancelledMessage();
        } else {
            outcome.status = CompareOutcome::Status::Failed;
            outcome.message = message;
        }
    }
    // The closing steps run however the passes ended; a failure in them does not hide the
    // outcome of the passes.
    try {
        // Only a cancel is shown here; a failure is handed back in the outcome's message.
        if (outcome.status == CompareOutcome::Status::Cancelled)
            m_sink.showErrorMessage(outcome.message);
        LogServerNotices(out);
        out.log(QStringLiteral("Vergleich beenden"));
        m_sink.showProgress(false);
    } catch (const std::exception&) {
    }
    // Runs outside the try, so the connections close even when a closing step threw.
    CloseAll();
    m_sink.setCompareRunning(false);
    outcome.cancelRequested = m_sink.cancelRequested();
    outcome.notCompared = out.notCompared();
    return outcome;
}

bool CompareEngine::OpenConnections(CompareOutcome& outcome) {
    m_connection1.setConnectionString(m_db1.connectionString);
    m_connection2.setConnectionString(m_db2.connectionString);
    // With reconnect off, a connection that breaks stays broken and the failure ends the run once.
    m_connection1.setReconnect(false);
    m_connection2.setReconnect(false);
    // Both servers are awaited and both catalogues read at once, before the passes ask for them.
    CatalogueParts parts;
    // Each part is read ahead only when its pass will use it; for example, fields need both
    // CheckTables and CheckFields.
    parts.fields = m_options.CheckTables && m_options.CheckFields;
    parts.indexes = m_options.CheckTables && m_options.CheckIndizes;
    parts.procedures = m_options.CheckProcedures;
    parts.parameters = m_options.CheckProcedures && m_options.CheckParam;
    parts.objects = ObjectCatalogues::WantedKinds(m_options);
    try {
        m_connectNotices = OpenBothSides(m_connection1, m_connection2, parts, m_sink);
        return true;
    } catch (const std::exception& e) {
        // Both connections are closed below even if only one failed to open.
        outcome.status = CompareOutcome::Status::ConnectFailed;
        outcome.message = MessageOf(e);
    }
    m_sink.showErrorMessage(outcome.message);
    m_connection1.close();
    m_connection2.close();
    m_sink.setCompareRunning(false);
    outcome.cancelRequested = m_sink.cancelRequested();
    return false;
}

void CompareEngine::WriteLogHeader(CompareReporter& out) {
    // Only masked strings reach the log and the sink.
    const QString shown1 = MaskConnectionPassword(m_connection1.connectionString());
    const QString shown2 = MaskConnectionPassword(m_connection2.connectionString());
    const QString indent = QStringLiteral("   ");
    out.log(QStringLiteral("Verbindungsdaten schreiben"));
    m_sink.showConnectionInfo(shown1, shown2);
    out.log(QStringLiteral("Verbindung 1:"));
    out.log(QString(47, QLatin1Char('-')));
    out.log(indent + EscapeLineBreaks(m_db1.title));
    out.log(indent + EscapeLineBreaks(shown1));
    for (const QString& notice : m_connectNotices[0])
        out.log(indent + EscapeLineBreaks(notice));
    out.log(QString());
    out.log(QStringLiteral("Verbindung 2:"));
    out.log(QString(47, QLatin1Char('-')));
    out.log(indent + EscapeLineBreaks(m_db2.title));
    out.log(indent + EscapeLineBreaks(shown2));
    for (const QString& notice : m_connectNotices[1])
        out.log(indent + EscapeLineBreaks(notice));
    out.log(QString(47, QLatin1Char('=')));
    out.log(QStringLiteral("Vergleich starten"));
}

void CompareEngine::RunPhases(CompareReporter& out) {
    // Two passes per enabled kind, one in each direction; tables and procedures alone give 4.
    const int passes = (m_options.CheckTables ? 2 : 0) + (m_options.CheckProcedures ? 2 : 0) +
                       (m_options.CheckSequences ? 2 : 0) + (m_options.CheckTypes ? 2 : 0);
    out.resetBar(Bar::Passes, passes);
    if (AnyObjectCheck(m_options))
        m_objects.read(out, m_connection1, m_connection2, m_options);
    if (m_options.CheckTables)
        CompareTables(out);
    if (m_options.CheckProcedures)
        CompareProcedures(out);
    CompareObjectLists(out);
}

CompareStep CompareEngine::StepFor(const QString& name, int direction) {
    // Direction 2 swaps the connections and clears compareProperties, so the per-object property
    // compares run only in the pass from connection 1.
    return direction == 1 ? CompareStep{m_connection1, m_connection2, name, true, 1}
                          : CompareStep{m_connection2, m_connection1, name, false, 2};
}

template <typename CompareBoth>
void CompareEngine::RunPhase(CompareReporter& out, ObjectKind kind, const QStringList& names1,
                             const QStringList& names2, CompareBoth compareBoth) {
    const QString objects = ObjectKindPluralText(kind);
    const NameIndex index1(names1);
    const NameIndex index2(names2);
    const auto pass = [&](const QStringList& namesA, const NameIndex& indexA,
                          const NameIndex& indexB, int direction) {
        out.resetBar(Bar::Objects, namesA.size());
        out.log(QStringLiteral("Vergleich ") + objects +
                (direction == 1 ? QStringLiteral(" (1 - 2) starten")
                                : QStringLiteral(" (2 - 1) starten")));
        for (qsizetype i = 0; i < namesA.size(); ++i) {
            const QString& name = namesA[i];
            out.yield();
            if (!IsExcluded(m_options.ExclusionPrefixes, name)) {
                // A negative index means side B has no entry for name i of side A, which gives a
                // missing row in place of a compare.
                if (indexB.indexOfEntry(indexA, i) < 0)
                    out.addRow(MissingRow(kind, name, EntryKind::None, QString(), direction));
                else
                    compareBoth(StepFor(name, direction));
                LogServerNotices(out);
            }
            // Excluded names also advance the bar, so it still reaches namesA.size().
            out.AdvanceProgress(Bar::Objects);
        }
        out.AdvanceProgress(Bar::Passes);
    };
    pass(names1, index1, index2, 1);
    pass(names2, index2, index1, 2);
}

void CompareEngine::CompareTables(CompareReporter& out) {
    const bool systemTables = m_options.CheckSysTables;
    const QStringList names1 = m_connection1.listTableNames(systemTables);
    const QStringList names2 = m_connection2.listTableNames(systemTables);
    RunPhase(out, ObjectKind::Table, names1, names2, [&](const CompareStep& step) {
        if (m_options.CheckFields)
            CompareFields(out, m_table1, m_table2, step);
        out.yield();
        if (m_options.CheckIndizes)
            CompareIndexes(out, m_table1, m_table2, step);
        // The table-level objects are compared only when the catalogues read some comparable kind.
        if (m_objects.comparable().any())
            CompareTableObjects(out, m_objects, m_options, step);
    });
}

void CompareEngine::CompareProcedures(CompareReporter& out) {
    const QStringList procs1 = m_connection1.listProcedureNames();
    const QStringList procs2 = m_connection2.listProcedureNames();
    RunPhase(out, ObjectKind::Procedure, procs1, procs2, [&](const CompareStep& step) {
        if (m_options.CheckParam)
            CompareParameters(out, m_storedProc1, m_storedProc2, step);
        if (m_objects.comparable().routines && step.compareProperties)
            CompareDefinition(out, m_objects, step);
    });
}

void CompareEngine::CompareObjectLists(CompareReporter& out) {
    // Sequence and type names come from the catalogues read in RunPhases, not from the
    // connections.
    if (m_options.CheckSequences)
        RunPhase(out, ObjectKind::Sequence, m_objects.sequenceNames(1), m_objects.sequenceNames(2),
                 [&](const CompareStep& step) {
                     if (step.compareProperties)
                         CompareSequence(out, m_objects, step);
                 });
    if (m_options.CheckTypes)
        RunPhase(out, ObjectKind::Type, m_objects.typeNames(1), m_objects.typeNames(2),
                 [&](const CompareStep& step) {
                     if (step.compareProperties)
                         CompareType(out, m_objects, step);
                 });
}

// Notices that arrive during the run (a server warning before it ends a session) follow the
// object that was being read.
void CompareEngine::LogServerNotices(CompareReporter& out) {
    // takeNotices empties each connection's list, so a notice is logged once, after the object
    // being read when it came.
    for (const QString& notice : m_connection1.takeNotices())
        out.log(QStringLiteral("Meldung zu Verbindung 1: ") + EscapeLineBreaks(notice));
    for (const QString& notice : m_connection2.takeNotices())
        out.log(QStringLiteral("Meldung zu Verbindung 2: ") + EscapeLineBreaks(notice));
}

// The opt-in catalogues of a large compare take a while to free: that runs on a thread of its
// own beside the closing of the connections, and is over when this returns.
void CompareEngine::CloseAll() {
    std::future<void> freed;
    if (m_objects.comparable().any())
        freed = std::async(std::launch::async,
                           [objects = std::exchange(m_objects, ObjectCatalogues())]() mutable {
                               const ObjectCatalogues gone = std::move(objects);
                           });
    m_table1.close();
    m_table2.close();
    m_connection1.close();
    m_connection2.close();
    if (freed.valid())
        freed.get();
}

} // namespace skm
