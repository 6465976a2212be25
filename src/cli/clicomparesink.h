#pragma once

#include "compare/comparesink.h"
#include "compare/resultrow.h"

#include <QList>
#include <QStringList>

namespace skm::cli {

class TerminalProgress;

// Collects the rows and, when asked to, the log lines of one compare run, and shows the
// progress of the passes and objects on a terminal when one is given. Single-threaded.
class CliCompareSink final : public CompareSink {
public:
    // progress may be null (no terminal, or quiet); keepLog false drops the log lines.
    CliCompareSink(TerminalProgress* progress, bool keepLog)
        : m_progress(progress), m_keepLog(keepLog) {}

    void addResultRow(const ResultRow& row) override { m_rows.append(row); }
    bool keepsLogLines() const override { return m_keepLog; }
    void addLogLine(const QString& line) override;
    void setProgressMaximum(Bar bar, int maximum) override;
    void setProgressPosition(Bar bar, int position) override;
    void advanceProgress(Bar bar) override;
    void showProgress(bool visible) override;

    const QList<ResultRow>& rows() const { return m_rows; }
    const QStringList& logLines() const { return m_logLines; }

private:
    struct Counter {
        int position = 0;
        int maximum = 0;
    };
    Counter* counter(Bar bar);
    void show();

    TerminalProgress* m_progress;
    bool m_keepLog;
    QList<ResultRow> m_rows;
    QStringList m_logLines;
    Counter m_passes;
    Counter m_objects;
};

} // namespace skm::cli
