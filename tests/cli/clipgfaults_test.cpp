// skemora-cli against PostgreSQL servers that misbehave: a server that accepts and never
// answers, a session ended in the middle of a compare, server warnings, ports out of range and
// passwords that hold a ";".
#include "cliprocess.h"
#include "gtestprinters.h"
#include "pgsessions.h"
#include "pgtestcluster.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace skm::test {
namespace {

TEST(CliPgFaults, ServerThatNeverAnswersEndsInTheConnectTimeout) {
    const BlackHoleServer server;
    ASSERT_GT(server.port(), 0);
    const QString source =
        QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1:%1;Initial Catalog=lager;"
                       "User ID=postgres;Connect Timeout=1")
            .arg(server.port());
    const CliResult result = RunCli({"compare", source, source});
    EXPECT_EQ(result.exitCode, 2);
    const QString line = SingleErrorLine(result);
    EXPECT_TRUE(line.contains(QStringLiteral("Zeitüberschreitung"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("innerhalb von einer Sekunde")));
}

TEST(CliPgFaults, PortsOutsideSixteenBitsAreNamedAsSuch) {
    for (const char* source :
         {"Provider=PostgreSQL;Data Source=127.0.0.1:99999;Initial Catalog=x",
          "Provider=PostgreSQL;Data Source=127.0.0.1:4294967297;Initial Catalog=x",
          "Provider=PostgreSQL;Data Source=127.0.0.1;Port=0;Initial Catalog=x",
          "Provider=PostgreSQL;Data Source=localhost;Port=70000;Initial Catalog=x"}) {
        SCOPED_TRACE(source);
        const CliResult result = RunCli({"compare", source, source});
        EXPECT_EQ(result.exitCode, 2);
        const QString line = SingleErrorLine(result);
        EXPECT_TRUE(line.contains(QStringLiteral("Ungültige Portnummer"))) << line.toStdString();
    }
}

// The role's password is Teil;"Zwei. Each quoting form reaches the server whole.
TEST(CliPgFaults, PasswordWithSemicolonInEachQuotingForm) {
    const PgTestDatabase db(QStringLiteral("CREATE TABLE t (id integer);"));
    const QString base = db.connectionString();
    const QString user = base.left(base.indexOf(QStringLiteral(";User ID="))) +
                         QStringLiteral(";User ID=skm_semicolon;Password=");
    QTemporaryDir dir;
    for (const char* form : {"\"Teil;\"\"Zwei\"", "'Teil;\"Zwei'", "{Teil;\"Zwei}"}) {
        SCOPED_TRACE(form);
        const QString log = dir.filePath(QStringLiteral("run.log"));
        const CliResult result =
            RunCli({"compare", user + QString::fromUtf8(form), base, "--log", log});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QByteArray logText = ReadFileBytes(log);
        EXPECT_TRUE(logText.contains("Password=***")) << logText.toStdString();
        EXPECT_FALSE(logText.contains("Zwei"));
    }
}

// A database default that became invalid makes the server warn at every connect.
TEST(CliPgFaults, ServerWarningsGoToTheLogNotToStandardError) {
    const PgTestDatabase db(QStringLiteral("CREATE TABLE t (id integer);"
                                           "CREATE TEXT SEARCH CONFIGURATION skm_cfg (COPY = "
                                           "simple);"));
    db.run(QStringLiteral("ALTER DATABASE \"%1\" SET default_text_search_config = "
                          "'public.skm_cfg'; DROP TEXT SEARCH CONFIGURATION skm_cfg;")
               .arg(db.name()));
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("run.log"));
    const CliResult result =
        RunCli({"compare", db.connectionString(), db.connectionString(), "--log", log});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    const QString logText = QString::fromUtf8(ReadFileBytes(log));
    // Warnings of the connect stand in the header, under their connection.
    EXPECT_TRUE(logText.contains(QStringLiteral(" :    WARNING:"))) << logText.toStdString();
    EXPECT_TRUE(logText.contains(QStringLiteral("default_text_search_config")));
}

// The server's backend of database 2 stops answering in the middle of a query (it is stopped
// while its first column read waits for a lock an admin session holds; the lock is then given
// up). The TCP connection stays alive; the run ends after the command timeout with status 2 and
// a message that names it.
TEST(CliPgFaults, BackendThatStopsAnsweringEndsInTheCommandTimeout) {
    const PgTestDatabase db(QStringLiteral("CREATE TABLE t (id integer PRIMARY KEY);"));
    const PgTestDatabase other(QStringLiteral("CREATE TABLE t (id integer PRIMARY KEY);"));
    AdminSession admin(other.name());
    AdminSession observer(QStringLiteral("postgres"));
    admin.run("BEGIN");
    admin.run("LOCK TABLE pg_catalog.pg_depend IN ACCESS EXCLUSIVE MODE");

    CliResult result;
    std::thread run([&] {
        result = RunCli({"compare", db.connectionString(),
                         other.connectionString() + QStringLiteral(";Command Timeout=2")});
    });
    const QByteArray waiting =
        QStringLiteral("SELECT pid FROM pg_stat_activity WHERE application_name = 'skemora' AND "
                       "datname = '%1' AND wait_event_type = 'Lock'")
            .arg(other.name())
            .toUtf8();
    QString pid;
    for (int attempt = 0; attempt < 600 && pid.isEmpty(); ++attempt) {
        pid = observer.run(waiting.constData());
        if (pid.isEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Stopped where the process may be signalled (the tests run as root); otherwise the lock
    // stays and the backend keeps waiting for it: to the run, both look the same.
    const bool stopped = !pid.isEmpty() && ::kill(pid.toInt(), SIGSTOP) == 0;
    if (stopped)
        admin.run("COMMIT");
    run.join();
    if (stopped)
        ::kill(pid.toInt(), SIGCONT);
    else
        admin.run("COMMIT");
    ASSERT_FALSE(pid.isEmpty()) << "the run never waited for database 2";

    EXPECT_EQ(result.exitCode, 2);
    const QString line = SingleErrorLine(result);
    EXPECT_TRUE(line.contains(QStringLiteral("Zeitüberschreitung"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("innerhalb von 2 Sekunden"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("Command Timeout"))) << line.toStdString();
}

// The run's session of database 1 is ended by the server in the middle of the run: while the
// run waits for database 2 (whose pg_depend an admin session holds locked, so that the first
// column read there waits), the session of database 1 is terminated. The run ends with the
// server's message once; no table after it is tried on a new connection.
TEST(CliPgFaults, SessionEndedMidCompareEndsTheRunOnce) {
    QString sql;
    for (int i = 0; i < 20; ++i)
        sql += QStringLiteral("CREATE TABLE t%1 (id integer PRIMARY KEY, name text);").arg(i);
    const PgTestDatabase db(sql);
    const PgTestDatabase other(sql);
    // Connected before the lock is taken; the observer works from another database.
    AdminSession admin(other.name());
    AdminSession observer(QStringLiteral("postgres"));
    admin.run("BEGIN");
    admin.run("LOCK TABLE pg_catalog.pg_depend IN ACCESS EXCLUSIVE MODE");

    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("run.log"));
    CliResult result;
    std::thread run([&] {
        result = RunCli({"compare", db.connectionString(), other.connectionString(), "--log", log});
    });
    const QByteArray waiting =
        QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'skemora' "
                       "AND datname = '%1' AND wait_event_type = 'Lock'")
            .arg(other.name())
            .toUtf8();
    QString waits;
    for (int attempt = 0; attempt < 600 && waits != u"1"; ++attempt) {
        waits = observer.run(waiting.constData());
        if (waits != u"1")
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const QString ended = observer.run(
        QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE "
                       "application_name = 'skemora' AND datname = '%1'")
            .arg(db.name())
            .toUtf8()
            .constData());
    admin.run("COMMIT");
    run.join();
    ASSERT_EQ(waits, QStringLiteral("1")) << "the run never waited for database 2";
    ASSERT_EQ(ended, QStringLiteral("1"));

    EXPECT_EQ(result.exitCode, 2);
    const QString line = SingleErrorLine(result);
    EXPECT_TRUE(line.contains(QStringLiteral("terminating connection")) ||
                line.contains(QStringLiteral("server closed the connection")))
        << line.toStdString();
    const QString logText = QString::fromUtf8(ReadFileBytes(log));
    EXPECT_TRUE(logText.contains(QStringLiteral(" : Vergleich Tabellen (1 - 2) starten")))
        << "the session ended after the run had begun";
    EXPECT_FALSE(logText.contains(QStringLiteral("Fehler beim öffnen der Tabelle")))
        << logText.toStdString();
    EXPECT_TRUE(logText.endsWith(QStringLiteral(" : Vergleich beenden\n")));
}

} // namespace
} // namespace skm::test
