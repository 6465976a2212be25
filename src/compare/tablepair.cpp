/*
 * Opens the pair of tables that one field or index comparison works on, one table per side, after
 * writing the comparison's start line to the log. A lost connection passes on to the caller. Any
 * other failure is logged with its message and noted as a table not compared, and the caller gets
 * false.
 */
#include "compare/tablepair.h"

#include "compare/comparereporter.h"
#include "compare/comparestep.h"
#include "compare/lineescape.h"
#include "schema/skmerror.h"
#include "schema/tableobject.h"

namespace skm {

namespace {

// The yield after each opening lets pending window messages run between the two server round
// trips.
void Open(CompareReporter& out, TableObject& table, Connection& connection, const QString& name) {
    table.open(connection, name);
    out.yield();
}

} // namespace

bool StartTableComparison(CompareReporter& out, const QString& what, TableObject& table1,
                          TableObject& table2, const CompareStep& step) {
    // The start line is only built when the reporter keeps a log.
    if (out.keepsLog())
        out.log(QStringLiteral("Vergleiche ") + what + QStringLiteral(" (") +
                step.directionDigit() + QStringLiteral(") in Tabelle ") +
                EscapeLineBreaks(step.objectName));
    // Collects the message of either exception kind, so the log line and the not-compared note
    // carry the same text.
    QString failure;
    try {
        Open(out, table1, step.sideA, step.objectName);
        Open(out, table2, step.sideB, step.objectName);
        return true;
    } catch (const ConnectionLostError&) {
        throw; // ends the run once, with the server's message
    } catch (const SkmError& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    out.log(out.failureLine(QStringLiteral("Fehler beim öffnen der Tabelle "), step.objectName,
                            failure));
    out.noteNotCompared(ObjectKind::Table, step.objectName, failure);
    // table1 is closed whichever of the two openings failed.
    table1.close();
    return false;
}

} // namespace skm
