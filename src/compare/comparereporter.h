#pragma once

#include "compare/compareoutcome.h"
#include "compare/comparesink.h"
#include "compare/differencerows.h"
#include "compare/loglineformatter.h"
#include "schema/localpath.h"

#include <QSet>
#include <QString>

namespace skm {

// What the run and its comparisons write through: rows, stamped log lines, progress with the
// cancellation check, and the yield hook, all passed on to the sink.
class CompareReporter {
public:
    CompareReporter(CompareSink& sink, QString caption);

    // The message of the error that ends a cancelled run, and nothing else.
    static QString CancelSignal() { return QStringLiteral("SKM-Abbruch"); }

    const QString& caption() const { return m_caption; }
    CompareSink& sink() { return m_sink; }

    // Names may carry bytes that are no UTF-8 (a SQL_ASCII database, a Latin-1 file name):
    // rows and log lines show them escaped (see localpath.h).
    void log(const QString& message) {
        if (m_keepsLog)
            m_sink.addLogLine(m_formatter.format(DisplayText(message)));
    }
    // Whether log lines reach the sink at all; a line made of parts is only built when they do.
    bool keepsLog() const { return m_keepsLog; }
    void addRow(const ResultRow& row);
    void yield() { m_sink.yield(); }
    // Sets the bar's maximum and its position to 0.
    void resetBar(CompareSink::Bar bar, qsizetype maximum);
    // AdvanceProgress: steps the bar, then fails with the cancellation signal when the owner
    // asked to cancel.
    void AdvanceProgress(CompareSink::Bar bar);

    // The log line of a table or parameter list that could not be read: the introduction,
    // the object name in double quotes, " in ", the compare's caption, CR, "Fehlertext: " and
    // the failure's message.
    QString failureLine(const QString& introduction, const QString& objectName,
                        const QString& errorText) const;

    // Notes a table or procedure whose definition could not be read; each object once, with the
    // message of its first failure.
    void noteNotCompared(ObjectKind kind, const QString& name, const QString& message);
    // The same for what is no table or procedure ("Fremdschlüssel" of "Verbindung 2").
    void noteNotCompared(const QString& kindText, const QString& name, const QString& message);
    const QList<NotComparedObject>& notCompared() const { return m_notCompared; }

private:
    CompareSink& m_sink;
    bool m_keepsLog;
    QString m_caption;
    LogLineFormatter m_formatter;
    QList<NotComparedObject> m_notCompared;
    QSet<QString> m_notComparedKeys;
};

} // namespace skm
