/*
 * Passes the rows, progress steps and cancellation checks of a compare run on to its sink. It also
 * gathers the objects that could not be compared, keeping the first failure for each object. Cells
 * are escaped for display before the sink sees them.
 */
#include "compare/comparereporter.h"

#include "compare/lineescape.h"
#include "schema/skmerror.h"

namespace skm {

CompareReporter::CompareReporter(CompareSink& sink, QString caption)
    : m_sink(sink), m_keepsLog(sink.keepsLogLines()), m_caption(std::move(caption)) {}

void CompareReporter::addRow(const ResultRow& row) {
    // Works on a copy, so the caller's row keeps its raw cells.
    ResultRow shown = row;
    for (QString& cell : shown.cells)
        cell = DisplayText(cell);
    m_sink.addResultRow(shown);
}

void CompareReporter::resetBar(CompareSink::Bar bar, qsizetype maximum) {
    // The maximum is narrowed to int for the sink.
    m_sink.setProgressMaximum(bar, static_cast<int>(maximum));
    m_sink.setProgressPosition(bar, 0);
}

void CompareReporter::AdvanceProgress(CompareSink::Bar bar) {
    m_sink.advanceProgress(bar);
    // Cancellation is checked only after the step, so the bar already shows the step that was
    // reached before the run ends with SkmError(CancelSignal()).
    if (m_sink.cancelRequested())
        throw SkmError(CancelSignal());
}

QString CompareReporter::failureLine(const QString& introduction, const QString& objectName,
                                     const QString& errorText) const {
    // Only the name and the caption have their line breaks escaped, so the single CR stays the one
    // break between the object part and the error text. errorText is kept as given.
    return introduction + QLatin1Char('"') + EscapeLineBreaks(objectName) + QLatin1Char('"') +
           QStringLiteral(" in ") + EscapeLineBreaks(m_caption) + QLatin1Char('\r') +
           QStringLiteral("Fehlertext: ") + errorText;
}

void CompareReporter::noteNotCompared(ObjectKind kind, const QString& name,
                                      const QString& message) {
    noteNotCompared(ObjectKindText(kind), name, message);
}

void CompareReporter::noteNotCompared(const QString& kindText, const QString& name,
                                      const QString& message) {
    // The key joins kind and name with a newline, so the same name under two kinds counts as two
    // entries. The match is exact, so names that differ only in case are also two entries.
    const QString key = kindText + QLatin1Char('\n') + name;
    // A repeat is dropped, which keeps the message of the first failure.
    if (m_notComparedKeys.contains(key))
        return;
    m_notComparedKeys.insert(key);
    m_notCompared.append({kindText, name, message});
}

} // namespace skm
