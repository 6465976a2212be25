/*
 * Checks BackgroundCompare against a direct CompareEngine run over two small SQLite databases.
 * EventSink turns each callback into a string, keeps only the final value of each progress bar,
 * and flags any call made off the application's main thread. A direct run and a background run of
 * the same compare must give the same events and the same final progress. A cancel hooked into
 * setCompareRunning and a side that cannot connect check how a run ends.
 */
#include "compare/backgroundcompare.h"
#include "compare/compareengine.h"
#include "gtestprinters.h"
#include "sqlitetestdatabase.h"

#include <QCoreApplication>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using namespace skm;
using skm::test::SqliteTestDatabase;

namespace {

// Everything a run tells its owner, in order, with progress reduced to the bars' final states
// (the background run hands progress over as the latest state, not step by step).
class EventSink : public CompareSink {
public:
    // One entry per callback, in order, such as "row Fehler|Tabelle|A||||fehlt" or "running 0".
    QStringList events;
    // Indexed by bar value minus one, so bars must be numbered 1 to 3; bar 1 lands at index 0.
    std::array<int, 3> maximum{};
    std::array<int, 3> position{};
    // Sticky: once set by any callback it stays true for the rest of the test.
    bool calledFromOtherThread = false;
    // Optional hook, called after the running event is recorded, so a test can act at that point
    // of the run.
    std::function<void(bool running)> onCompareRunning;

    void addResultRow(const ResultRow& row) override {
        // The cells are joined with '|', so empty cells show as adjacent bars.
        note(QStringLiteral("row ") + QStringList(row.cells.begin(), row.cells.end()).join(u'|'));
    }
    // The time stamp may differ between two runs; the message may not.
    void addLogLine(const QString& line) override { note(QStringLiteral("log ") + line.mid(22)); }
    void setProgressMaximum(Bar bar, int value) override {
        threadCheck();
        maximum[static_cast<std::size_t>(bar) - 1] = value;
    }
    void setProgressPosition(Bar bar, int value) override {
        threadCheck();
        position[static_cast<std::size_t>(bar) - 1] = value;
    }
    // Only the final positions are compared, so each step is added to the stored value.
    void advanceProgress(Bar bar) override {
        threadCheck();
        ++position[static_cast<std::size_t>(bar) - 1];
    }
    void showProgress(bool visible) override {
        note(visible ? QStringLiteral("progress shown") : QStringLiteral("progress hidden"));
    }
    void setCompareRunning(bool running) override {
        note(running ? QStringLiteral("running 1") : QStringLiteral("running 0"));
        if (onCompareRunning)
            onCompareRunning(running);
    }
    void setValueCaptions(const QString& title1, const QString& title2) override {
        note(QStringLiteral("headers ") + title1 + u'|' + title2);
    }
    void setCompareCaption(const QString& caption) override {
        note(QStringLiteral("caption ") + caption);
    }
    void registerCompare() override { note(QStringLiteral("register")); }
    void showConnectionInfo(const QString& connectionString1,
                            const QString& connectionString2) override {
        note(QStringLiteral("info ") + connectionString1 + u'|' + connectionString2);
    }
    void showErrorMessage(const QString& message) override {
        note(QStringLiteral("error ") + message);
    }

private:
    void note(const QString& event) {
        threadCheck();
        events.append(event);
    }
    // Compared with the thread of the QCoreApplication made in SetUpTestSuite, which must exist
    // before any callback.
    void threadCheck() {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            calledFromOtherThread = true;
    }
};

class BackgroundCompareTest : public ::testing::Test {
protected:
    // QCoreApplication keeps references to argc and argv, so they are static. It is created only
    // if none exists and is never deleted, so it serves every test in the program.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "backgroundcompare_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            new QCoreApplication(argc, argv);
    }

    // The two schemas differ on purpose: A only in 1, C only in 2, B in width, column and index,
    // and T3/t3 only in the case of the name. That gives the several difference rows the tests
    // expect.
    SqliteTestDatabase m_db1{QStringLiteral(R"(
        CREATE TABLE A (x INTEGER);
        CREATE TABLE B (id INTEGER, b1 VARCHAR(10));
        CREATE TABLE T3 (id INTEGER, only1 INTEGER);
        CREATE INDEX ix_b ON B (id);)")};
    SqliteTestDatabase m_db2{QStringLiteral(R"(
        CREATE TABLE B (id INTEGER, b1 VARCHAR(20), b2 INTEGER);
        CREATE TABLE C (y INTEGER);
        CREATE TABLE t3 (id INTEGER, only2 INTEGER);)")};
    CompareSide m_side1{m_db1.connectionString(), QStringLiteral("Eins")};
    CompareSide m_side2{m_db2.connectionString(), QStringLiteral("Zwei")};
};

} // namespace

// isRunning being false after Run shows that Run returns only when the background run has ended.
// All callbacks must still arrive on this thread.
TEST_F(BackgroundCompareTest, DeliversWhatTheEngineReportsInOrderOnTheCallingThread) {
    EventSink direct;
    CompareEngine engine(m_side1, m_side2, CompareOptions{}, direct);
    const CompareOutcome directOutcome = engine.RunCompare();

    EventSink background;
    BackgroundCompare run(m_side1, m_side2, CompareOptions{}, background);
    const CompareOutcome outcome = run.Run();

    EXPECT_FALSE(run.isRunning());
    EXPECT_EQ(outcome.status, CompareOutcome::Status::Finished);
    EXPECT_EQ(directOutcome.status, CompareOutcome::Status::Finished);
    EXPECT_FALSE(background.calledFromOtherThread);
    EXPECT_GT(background.events.filter(QStringLiteral("row ")).size(), 3);
    EXPECT_EQ(background.events, direct.events);
    EXPECT_EQ(background.maximum, direct.maximum);
    EXPECT_EQ(background.position, direct.position);
}

// Cancelling from inside the running callback stops the run after the first table, so only A's
// missing-table row is reported. The last four events are always the same ending.
TEST_F(BackgroundCompareTest, CancelStopsTheRunAtItsNextStep) {
    EventSink sink;
    BackgroundCompare run(m_side1, m_side2, CompareOptions{}, sink);
    // CompareRunning is set before the run goes on, so a cancel given there always counts.
    sink.onCompareRunning = [&run](bool running) {
        if (running)
            run.Cancel();
    };
    const CompareOutcome outcome = run.Run();

    EXPECT_EQ(outcome.status, CompareOutcome::Status::Cancelled);
    EXPECT_TRUE(outcome.cancelRequested);
    // The first progress step comes after the first table; nothing after it.
    EXPECT_EQ(sink.events.filter(QStringLiteral("row ")),
              QStringList{QStringLiteral("row Fehler|Tabelle|A||||fehlt")});
    ASSERT_GE(sink.events.size(), 4);
    EXPECT_EQ(sink.events.mid(sink.events.size() - 4),
              (QStringList{QStringLiteral("error Vergleich durch Benutzer abgebrochen."),
                           QStringLiteral("log Vergleich beenden"),
                           QStringLiteral("progress hidden"), QStringLiteral("running 0")}));
}

// The appended ".fehlt" names a file that does not exist, so side 2 cannot connect: one error, no
// log lines, and the last event is "running 0".
TEST_F(BackgroundCompareTest, ConnectionFailureIsShownAndEndsTheRun) {
    EventSink sink;
    CompareSide missing{QStringLiteral("Provider=SQLite;Data Source=") + m_db1.path() +
                            QStringLiteral(".fehlt"),
                        QStringLiteral("Fehlt")};
    BackgroundCompare run(m_side1, missing, CompareOptions{}, sink);
    const CompareOutcome outcome = run.Run();

    EXPECT_EQ(outcome.status, CompareOutcome::Status::ConnectFailed);
    ASSERT_FALSE(sink.events.isEmpty());
    EXPECT_EQ(sink.events.filter(QStringLiteral("error ")).size(), 1);
    EXPECT_TRUE(sink.events.filter(QStringLiteral("log ")).isEmpty());
    EXPECT_EQ(sink.events.last(), QStringLiteral("running 0"));
}
