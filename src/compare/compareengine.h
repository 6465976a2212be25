#pragma once

#include "compare/compareoptions.h"
#include "compare/compareoutcome.h"
#include "compare/compareside.h"
#include "compare/comparesink.h"
#include "compare/objectcatalogues.h"
#include "schema/connection.h"
#include "schema/procedureobject.h"
#include "schema/tableobject.h"

#include <QString>
#include <QStringList>
#include <array>

namespace skm {

class CompareReporter;
struct CompareStep;
enum class ObjectKind;

// The compare run of one compare: connects to both databases, compares the table lists and the
// procedure lists in both directions, hands every table and procedure that both hold to the
// field, index and parameter comparisons, and reports every difference as a result row and
// every step as a log line through the sink.
//
// Contract:
// - Synchronous and single-threaded: RunCompare returns when the run has ended. It may run on
//   any thread; every sink call is made on that thread. The engine owns its two connections and
//   its table and procedure objects, so nothing else touches them during the run.
// - Run once per engine. The owner clears its cancel request before, and sets it (the sink's
//   cancelRequested) at any time during the run; the run stops at its next progress step.
// - No exception leaves RunCompare: how the run ended is its outcome (see CompareOutcome). The
//   closing steps ("Vergleich beenden", progress hidden, connections closed, CompareRunning
//   cleared) have run whenever the connections were opened.
// - A connection that breaks during the run ends it once, with the server's message (outcome
//   Failed); it is never opened again within the run. Backend notices become log lines: those
//   of the connect in the header, later ones after the object during which they came.
// - Passwords never reach the sink: the log and the connection information receive the
//   connection strings with every password masked.
class CompareEngine {
public:
    CompareEngine(CompareSide db1, CompareSide db2, CompareOptions options, CompareSink& sink);
    ~CompareEngine();
    CompareEngine(const CompareEngine&) = delete;
    CompareEngine& operator=(const CompareEngine&) = delete;

    CompareOutcome RunCompare();

    // "Vergleich " + title of DB 1 + " mit " + title of DB 2: the window caption, and the name
    // of the compare in failure lines.
    QString caption() const;
    static QString CaptionFor(const QString& title1, const QString& title2);
    // The message shown when the user cancelled a run.
    static QString CancelledMessage() {
        return QStringLiteral("Vergleich durch Benutzer abgebrochen.");
    }

private:
    bool OpenConnections(CompareOutcome& outcome);
    void WriteLogHeader(CompareReporter& out);
    void RunPhases(CompareReporter& out);
    void CompareTables(CompareReporter& out);
    void CompareProcedures(CompareReporter& out);
    // The opt-in passes over sequences and types (objectcomparison.h).
    void CompareObjectLists(CompareReporter& out);
    // Both passes over the two name lists: in each, a name that the other side lacks gives a
    // row, a name both hold goes to compareBoth, excluded names are skipped, and ProgressBar2
    // steps for every name.
    template <typename CompareBoth>
    void RunPhase(CompareReporter& out, ObjectKind kind, const QStringList& names1,
                  const QStringList& names2, CompareBoth compareBoth);
    CompareStep StepFor(const QString& name, int direction);
    // Warnings and notices the servers sent, as log lines.
    void LogServerNotices(CompareReporter& out);
    void CloseAll();

    CompareSide m_db1;
    CompareSide m_db2;
    CompareOptions m_options;
    CompareSink& m_sink;
    Connection m_connection1;
    Connection m_connection2;
    // What the servers said while the connections were made, for the log header.
    std::array<QStringList, 2> m_connectNotices;
    TableObject m_table1;
    TableObject m_table2;
    ProcedureObject m_storedProc1;
    ProcedureObject m_storedProc2;
    ObjectCatalogues m_objects;
};

} // namespace skm
