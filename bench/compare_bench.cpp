// Runs the compare engine once on two databases, keeping every row and log line (in a
// CompareLog) as the compare window does, and reports wall time, rows, log lines and peak memory.
//
// Usage: compare_bench [--drop-log] [--all-objects] CONNECTION_STRING_1 CONNECTION_STRING_2
//        (a path ending in .db stands for "Provider=SQLite;Data Source=PATH"; --all-objects
//        switches every opt-in comparison on, as skemora-cli's switch of that name does)
// bench/run_compare_bench.sh N generates the catalogues and runs it on SQLite and PostgreSQL,
// without and with the opt-in comparisons.

#include "compare/compareengine.h"
#include "compare/comparelog.h"
#include "compare/compareoptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

class KeepingSink final : public skm::CompareSink {
public:
    void addResultRow(const skm::ResultRow& row) override { m_rows.push_back(row); }
    void addLogLine(const QString& line) override {
        if (m_keepLog)
            m_log.AddFormattedLine(line);
        // The moments the passes start, to tell the catalogue reads from the comparisons.
        if (line.endsWith(QStringLiteral(" starten")))
            m_marks.append(QStringLiteral("%1 %2s").arg(
                line.mid(22), QString::number(m_timer.nsecsElapsed() / 1e9, 'f', 3)));
    }
    void setProgressMaximum(Bar, int) override {}
    void setProgressPosition(Bar, int) override {}
    void advanceProgress(Bar) override {}

    std::size_t rowCount() const { return m_rows.size(); }
    int lineCount() const { return m_log.LogLineCount(); }
    const QStringList& marks() const { return m_marks; }
    void startClock() { m_timer.start(); }
    void dropLog() { m_keepLog = false; }

private:
    std::vector<skm::ResultRow> m_rows;
    skm::CompareLog m_log;
    bool m_keepLog = true;
    QStringList m_marks;
    QElapsedTimer m_timer;
};

QString ConnectionStringFor(const QString& argument) {
    if (argument.endsWith(QStringLiteral(".db")))
        return QStringLiteral("Provider=SQLite;Data Source=") + argument;
    return argument;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    KeepingSink sink;
    skm::CompareOptions options;
    if (arguments.removeAll(QStringLiteral("--drop-log")) > 0)
        sink.dropLog();
    if (arguments.removeAll(QStringLiteral("--all-objects")) > 0)
        for (const skm::ObjectCheck& check : skm::ObjectChecks())
            options.*check.flag = true;
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: compare_bench [--drop-log] [--all-objects] "
                             "CONNECTION_STRING_1 CONNECTION_STRING_2\n");
        return 2;
    }
    skm::CompareEngine engine({ConnectionStringFor(arguments[1]), QStringLiteral("DB 1")},
                              {ConnectionStringFor(arguments[2]), QStringLiteral("DB 2")}, options,
                              sink);
    QElapsedTimer timer;
    timer.start();
    sink.startClock();
    const skm::CompareOutcome outcome = engine.RunCompare();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("wall_s %.3f rows %zu log_lines %lld peak_MB %.1f status %d %s\n", seconds,
                sink.rowCount(), static_cast<long long>(sink.lineCount()),
                static_cast<double>(usage.ru_maxrss) / 1024.0, static_cast<int>(outcome.status),
                qPrintable(outcome.message));
    for (const QString& mark : sink.marks())
        std::printf("  %s\n", qPrintable(mark));
    return outcome.status == skm::CompareOutcome::Status::Finished ? 0 : 1;
}
