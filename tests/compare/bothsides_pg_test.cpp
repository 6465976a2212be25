// Both catalogues of a compare are read at once, each on a thread of its own, while the
// engine's thread keeps the sink: a side that waits for its server holds up neither the other
// side nor the owner's cancel.
#include "compare/compareengine.h"
#include "pgsessions.h"
#include "pgtestcluster.h"
#include "recordingsink.h"
#include "schema/readcancel.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace skm;
using skm::test::AdminSession;
using skm::test::PgTestDatabase;
using skm::test::RecordingSink;

namespace {

// A recording sink whose cancel request another thread may give.
class CancellableSink : public RecordingSink {
public:
    std::atomic<bool> cancelFromOutside{false};
    bool cancelRequested() const override {
        return cancelFromOutside.load() || RecordingSink::cancelRequested();
    }
    // As the compare window's: its cancel also ends a wait for a server at once.
    std::shared_ptr<ReadCancel> readCancel() const override { return fired; }
    void cancelNow() {
        cancelFromOutside = true;
        if (fired)
            fired->cancel();
    }
    std::shared_ptr<ReadCancel> fired;
};

const char* const kSchema = "CREATE TABLE t (id integer PRIMARY KEY, name varchar(20));"
                            "CREATE FUNCTION f(a integer) RETURNS integer LANGUAGE sql AS "
                            "'SELECT a';";

// Polls `sql` on the observer until it answers `expected` (at most a minute).
bool Await(AdminSession& observer, const QString& sql, const QString& expected) {
    const QByteArray text = sql.toUtf8();
    for (int attempt = 0; attempt < 600; ++attempt) {
        if (observer.run(text.constData()) == expected)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

QString WaitsForLock(const QString& database, const char* condition = "") {
    return QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                          "'skemora' AND datname = '%1' AND wait_event_type = 'Lock'")
               .arg(database) +
           QString::fromLatin1(condition);
}

// A compare of two equal databases started on a thread of its own while DB 2's pg_depend is
// locked, so that DB 2's bulk read of the columns waits until finish() gives the lock up.
class RunWithSide2Locked {
public:
    // `side2Suffix` is added to DB 2's connection string; `catalogue` is the one locked.
    explicit RunWithSide2Locked(std::shared_ptr<ReadCancel> readCancel = nullptr,
                                const QString& side2Suffix = QString(),
                                const CompareOptions& options = CompareOptions(),
                                const char* catalogue = "pg_depend")
        : db1(QString::fromLatin1(kSchema)), db2(QString::fromLatin1(kSchema)), locker(db2.name()),
          observer(QStringLiteral("postgres")) {
        sink.fired = std::move(readCancel);
        locker.run("BEGIN");
        locker.run(QStringLiteral("LOCK TABLE pg_catalog.%1 IN ACCESS EXCLUSIVE MODE")
                       .arg(QString::fromLatin1(catalogue))
                       .toUtf8()
                       .constData());
        m_run = std::thread([this, side2Suffix, options] {
            CompareEngine engine({db1.connectionString(), QStringLiteral("PG 1")},
                                 {db2.connectionString() + side2Suffix, QStringLiteral("PG 2")},
                                 options, sink);
            outcome = engine.RunCompare();
        });
    }
    ~RunWithSide2Locked() { finish(); }

    // Waits for the end of the run without giving up the lock.
    void join() { m_run.join(); }
    void finish() {
        if (!m_run.joinable())
            return;
        locker.run("COMMIT");
        m_run.join();
    }

    const PgTestDatabase db1;
    const PgTestDatabase db2;
    AdminSession locker;
    AdminSession observer;
    CancellableSink sink;
    CompareOutcome outcome;

private:
    std::thread m_run;
};

// Every opt-in comparison on.
CompareOptions AllObjects() {
    CompareOptions options;
    for (const ObjectCheck& check : ObjectChecks())
        options.*check.flag = true;
    return options;
}

// Whether side 1 has read its whole catalogue (its last query, now idle, is like `lastQuery`)
// while side 2 waits for the lock, before and after.
testing::AssertionResult Side1ReadWhileSide2Waits(RunWithSide2Locked& run, const char* lastQuery) {
    if (!Await(run.observer, WaitsForLock(run.db2.name()), QStringLiteral("1")))
        return testing::AssertionFailure() << "side 2 never waited for the lock";
    if (!Await(run.observer,
               QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                              "'skemora' AND datname = '%1' AND state = 'idle' AND query LIKE "
                              "'%2' AND query NOT LIKE '%$1%'")
                   .arg(run.db1.name(), QString::fromLatin1(lastQuery)),
               QStringLiteral("1")))
        return testing::AssertionFailure() << "side 1 did not end with " << lastQuery;
    if (run.observer.run(WaitsForLock(run.db2.name()).toUtf8().constData()) != u"1")
        return testing::AssertionFailure() << "side 2 stopped waiting meanwhile";
    return testing::AssertionSuccess();
}

} // namespace

TEST(BothSidesPg, OneSideIsReadWhileTheOtherWaitsForALock) {
    RunWithSide2Locked run;
    // Side 1's last query is the bulk read of every routine's arguments, which the passes would
    // only start at the second procedure.
    EXPECT_TRUE(Side1ReadWhileSide2Waits(run, "%proallargtypes%"));
    run.finish();

    EXPECT_EQ(run.outcome.status, CompareOutcome::Status::Finished)
        << run.outcome.message.toStdString();
    EXPECT_TRUE(run.sink.rows.empty());
    EXPECT_TRUE(run.sink.allLinesStamped());
}

// The opt-in kinds are read with the bulk reads of their side: side 1 reads them (its last
// query is the one of the routine bodies) while side 2 still waits in its bulk read of the
// columns.
TEST(BothSidesPg, OptInKindsAreReadWithTheBulkReadsOfTheirSide) {
    RunWithSide2Locked run(nullptr, QString(), AllObjects());
    EXPECT_TRUE(Side1ReadWhileSide2Waits(run, "%prosrc%"));
    run.finish();

    EXPECT_EQ(run.outcome.status, CompareOutcome::Status::Finished)
        << run.outcome.message.toStdString();
    EXPECT_TRUE(run.outcome.notCompared.isEmpty());
    EXPECT_TRUE(run.sink.rows.empty());
}

// A cancel while side 2 waits in its opt-in read of the triggers stops that query on the server
// and ends the run as cancelled, without a kind reported as unreadable.
TEST(BothSidesPg, CancelStopsAnOptInReadThatWaits) {
    RunWithSide2Locked run(nullptr, QString(), AllObjects(), "pg_trigger");
    const bool waited = Await(run.observer, WaitsForLock(run.db2.name()), QStringLiteral("1"));
    run.sink.cancelFromOutside = true;
    const bool stopped = Await(run.observer, WaitsForLock(run.db2.name()), QStringLiteral("0"));
    run.finish();

    EXPECT_TRUE(waited);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(run.outcome.status, CompareOutcome::Status::Cancelled)
        << run.outcome.message.toStdString();
    EXPECT_TRUE(run.outcome.notCompared.isEmpty());
    EXPECT_TRUE(run.sink.messages().filter(QStringLiteral("Fehler beim Lesen")).isEmpty());
    EXPECT_TRUE(run.sink.rows.empty());
}

TEST(BothSidesPg, CancelStopsAReadThatWaitsAndTheRunEndsAtItsFirstStep) {
    RunWithSide2Locked run;
    const bool waited = Await(run.observer, WaitsForLock(run.db2.name()), QStringLiteral("1"));
    run.sink.cancelFromOutside = true;
    // The cancel reaches the server while the lock is still held: the waiting bulk read ends
    // (the passes may then wait for the one table they read, until the lock is given up).
    const bool stopped =
        Await(run.observer, WaitsForLock(run.db2.name(), " AND query NOT LIKE '%$1%'"),
              QStringLiteral("0"));
    run.finish();

    EXPECT_TRUE(waited);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(run.outcome.status, CompareOutcome::Status::Cancelled)
        << run.outcome.message.toStdString();
    EXPECT_EQ(run.outcome.message, CompareEngine::CancelledMessage());
    const QStringList& events = run.sink.events;
    EXPECT_EQ(events.mid(events.size() - 4),
              (QStringList{QStringLiteral("error Vergleich durch Benutzer abgebrochen."),
                           QStringLiteral("log Vergleich beenden"),
                           QStringLiteral("progress hidden"), QStringLiteral("running 0")}));
}

// DB 2's backend is stopped while its read waits for the lock, and the lock is given up: the
// server can neither answer nor take a cancel. The owner's cancel still ends the run at once.
TEST(BothSidesPg, CancelEndsTheWaitForABackendThatStoppedAnswering) {
    // Without a command timeout: only the cancel can end the wait.
    RunWithSide2Locked run(std::make_shared<ReadCancel>(), QStringLiteral(";Command Timeout=0"));
    const bool waited = Await(run.observer, WaitsForLock(run.db2.name()), QStringLiteral("1"));
    const QString pid = run.observer.run(
        QStringLiteral("SELECT pid FROM pg_stat_activity WHERE application_name = 'skemora' AND "
                       "datname = '%1'")
            .arg(run.db2.name())
            .toUtf8()
            .constData());
    const bool stopped = !pid.isEmpty() && ::kill(pid.toInt(), SIGSTOP) == 0;
    if (stopped)
        run.locker.run("COMMIT");
    run.sink.cancelNow();
    run.join();
    if (stopped)
        ::kill(pid.toInt(), SIGCONT);
    run.finish();

    EXPECT_TRUE(waited);
    EXPECT_EQ(run.outcome.status, CompareOutcome::Status::Cancelled)
        << run.outcome.message.toStdString();
    EXPECT_EQ(run.outcome.message, CompareEngine::CancelledMessage());
}

TEST(BothSidesPg, CancelEndsAConnectThatWaitsForItsServer) {
    const PgTestDatabase db1(QString::fromLatin1(kSchema));
    const skm::test::BlackHoleServer server;
    ASSERT_GT(server.port(), 0);
    // Without the cancel the run would wait a minute and end in the timeout.
    const QString silent =
        QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1:%1;Initial Catalog=x;"
                       "User ID=postgres;Connect Timeout=60")
            .arg(server.port());
    CancellableSink sink;
    sink.cancelFromOutside = true;
    CompareEngine engine({db1.connectionString(), QStringLiteral("PG 1")},
                         {silent, QStringLiteral("Stumm")}, CompareOptions(), sink);
    const CompareOutcome outcome = engine.RunCompare();

    EXPECT_EQ(outcome.status, CompareOutcome::Status::ConnectFailed);
    EXPECT_EQ(outcome.message, QStringLiteral("Verbindungsaufbau abgebrochen."));
    EXPECT_TRUE(outcome.cancelRequested);
    EXPECT_EQ(sink.events.filter(QStringLiteral("error ")),
              QStringList{QStringLiteral("error Verbindungsaufbau abgebrochen.")});
}
