/*
 * Compares the parameter lists of one procedure between two connections. Both lists are read
 * first, then each parameter of side A is looked up by name in side B. A name absent from B gives
 * a MissingRow for the step's direction. A match gives at most one type-or-size row, and only in a
 * visit that compares properties. A read failure becomes a log line and a not-compared note, so
 * the loop still runs on whatever each list holds.
 */
#include "compare/parametercomparison.h"

#include "compare/comparereporter.h"
#include "compare/comparestep.h"
#include "compare/differencerows.h"
#include "compare/lineescape.h"
#include "compare/nameindex.h"
#include "schema/procedureobject.h"
#include "schema/skmerror.h"

namespace skm {

namespace {

// Reads the parameters; a failure becomes one log line that starts with `introduction`.
void ReadParameters(CompareReporter& out, ProcedureObject& procedure, Connection& connection,
                    const QString& name, const QString& introduction) {
    QString failure;
    try {
        procedure.readParameters(&connection, name);
        // The provider could not describe the parameters: no log line, as the catalogue swallows
        // it, but the procedure was not compared.
        if (procedure.readFailure())
            out.noteNotCompared(ObjectKind::Procedure, name, *procedure.readFailure());
        return;
    } catch (const ConnectionLostError&) {
        throw; // ends the run once, with the server's message
    } catch (const SkmError& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    // Only caught exceptions reach this point; the return after a finished read skips both the log
    // line and the note.
    out.log(out.failureLine(introduction, name, failure));
    out.noteNotCompared(ObjectKind::Procedure, name, failure);
}

void CompareParameterProperties(CompareReporter& out, const QString& procedure,
                                const ParameterDescription& p, const ParameterDescription& q) {
    // An empty result from TypeOrSizeRow means the type and size match, and nothing is added.
    if (auto row =
            TypeOrSizeRow(ObjectKind::Procedure, procedure, EntryKind::Parameter, p.Name,
                          {p.DataType, p.Size, p.TypeName}, {q.DataType, q.Size, q.TypeName}))
        out.addRow(*row);
}

} // namespace

void CompareParameters(CompareReporter& out, ProcedureObject& procedure1,
                       ProcedureObject& procedure2, const CompareStep& step) {
    const QString& procedure = step.objectName;
    out.log(QStringLiteral("Vergleiche Procedure ") + EscapeLineBreaks(procedure) +
            QStringLiteral(" (") + step.directionDigit() + QLatin1Char(')'));
    ReadParameters(out, procedure1, step.sideA, procedure,
                   QStringLiteral("Fehler beim Aktualisieren der Parameter zur Procedure  "));
    ReadParameters(out, procedure2, step.sideB, procedure,
                   QStringLiteral("Fehler beim refresh der Parameter zur Procedure  "));
    out.yield();

    const QList<ParameterDescription>& parametersA = procedure1.parameters();
    const QList<ParameterDescription>& parametersB = procedure2.parameters();
    // The index over B's names is built once with the ASCII rule, so each parameter of A costs a
    // lookup rather than a scan; "@Id" on A finds "@ID" on B.
    const NameIndex namesB(NamesOf(parametersB), NameIndex::Rule::Ascii);
    out.resetBar(CompareSink::Bar::Entries, parametersA.size());
    for (const ParameterDescription& p : parametersA) {
        // The per-parameter log line is built only when the log is kept.
        if (out.keepsLog())
            out.log(QStringLiteral("Vergleiche Parameter ") + EscapeLineBreaks(p.Name) +
                    QStringLiteral(" in Procedure ") + EscapeLineBreaks(procedure));
        out.yield();
        const qsizetype found = namesB.indexOf(p.Name);
        if (found < 0)
            out.addRow(MissingRow(ObjectKind::Procedure, procedure, EntryKind::Parameter, p.Name,
                                  step.direction));
        else if (step.compareProperties)
            CompareParameterProperties(out, procedure, p, parametersB[found]);
        out.AdvanceProgress(CompareSink::Bar::Entries);
    }
}

} // namespace skm
