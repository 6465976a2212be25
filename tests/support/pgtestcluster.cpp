/*
 * Connects the tests to the shared PostgreSQL test cluster, whose host, port and user the fixture
 * script wrote to a file in the build tree. Every public helper rereads that file through
 * ReadPgCluster, so nothing is cached between calls, and a missing file makes each of them fail
 * with an SkmError. RunPgSql opens one libpq connection per call. PgTestDatabase uses it on the
 * postgres database to create and drop a randomly named database. CopyPgDatabase pipes pg_dump of
 * one such database into psql on another, both taken from the newest installed version.
 */
#include "pgtestcluster.h"

#include "schema/skmerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>
#include <algorithm>
#include <libpq-fe.h>

namespace skm::test {
namespace {

QString ConnInfo(const PgClusterInfo& cluster, const QString& database) {
    // connect_timeout makes an unreachable cluster fail after ten seconds instead of hanging the
    // test.
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 connect_timeout=10")
        .arg(cluster.host)
        .arg(cluster.port)
        .arg(cluster.user, database);
}

// The programs of the newest installed PostgreSQL, as the cluster script picks them.
QString PgProgram(const QString& name) {
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql"))
                               .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Sorts the version folders by number. By name alone, 16 would come before 9 and last() would
    // pick 9. A folder name that is no number counts as 0 and sorts first.
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    // An empty or missing install folder leaves no programs to run.
    if (versions.isEmpty())
        throw SkmError(QStringLiteral("PostgreSQL is not installed"));
    return QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(versions.last(), name);
}

QStringList ClientArguments(const PgClusterInfo& cluster) {
    return {QStringLiteral("-h"),          cluster.host,         QStringLiteral("-p"),
            QString::number(cluster.port), QStringLiteral("-U"), cluster.user};
}

} // namespace

// Parses key=value lines and skips any line whose key is not host, port or user, including the
// empty piece after the last newline. A port that is no number becomes 0, and a missing key keeps
// the default.
PgClusterInfo ReadPgCluster() {
    QFile file(QStringLiteral(SKEMORA_PG_CLUSTER_FILE));
    if (!file.open(QIODevice::ReadOnly))
        throw SkmError(QStringLiteral("PostgreSQL test cluster not running (no %1); run the tests "
                                      "through ctest or start tests/support/pg_cluster.sh")
                           .arg(file.fileName()));
    PgClusterInfo info;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        const QString key = QString::fromUtf8(line.left(equals));
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (key == u"host")
            info.host = value;
        else if (key == u"port")
            info.port = value.toInt();
        else if (key == u"user")
            info.user = value;
    }
    return info;
}

QString PgConnectionString(const QString& database) {
    const PgClusterInfo cluster = ReadPgCluster();
    return QStringLiteral("Provider=PostgreSQL;Data Source=%1:%2;Initial Catalog=%3;User ID=%4")
        .arg(cluster.host)
        .arg(cluster.port)
        .arg(database, cluster.user);
}

void RunPgSql(const QString& database, const QString& sql) {
    // PQconnectdb returns a connection object even when connecting fails. That is why the status
    // is checked here and PQfinish runs on both paths.
    PGconn* connection = PQconnectdb(ConnInfo(ReadPgCluster(), database).toUtf8().constData());
    QString error;
    if (PQstatus(connection) != CONNECTION_OK) {
        error = QString::fromUtf8(PQerrorMessage(connection));
    } else {
        PGresult* result = PQexec(connection, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(result);
        // Empty or comment-only text gives PGRES_EMPTY_QUERY and counts as success. With several
        // statements, PQexec reports the last result, and a failing statement stops the rest.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
            error = QString::fromUtf8(PQresultErrorMessage(result));
        PQclear(result);
    }
    // The connection is closed before any throw, so a failed statement never leaves it open.
    PQfinish(connection);
    if (!error.isEmpty())
        throw SkmError(error.trimmed());
}

PgTestDatabase::PgTestDatabase(const QString& sql)
    : m_name(QStringLiteral("skm_test_") + QUuid::createUuid().toString(QUuid::Id128).left(16)) {
    // A database can only be created while connected to another one. The setup SQL then runs in
    // the new database.
    RunPgSql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE ") + m_name);
    if (!sql.isEmpty())
        run(sql);
}

PgTestDatabase::~PgTestDatabase() {
    try {
        // FORCE ends sessions still connected to the test database, which would otherwise block
        // the drop. Errors are swallowed because a destructor must not throw.
        RunPgSql(QStringLiteral("postgres"),
                 QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    } catch (const SkmError&) {
        // The cluster is thrown away after the run anyway.
    }
}

void CopyPgDatabase(const PgTestDatabase& source, const PgTestDatabase& target) {
    const PgClusterInfo cluster = ReadPgCluster();
    QProcess dump;
    QProcess restore;
    // The pipe has to be set before either process starts. psql starts first, so it is already
    // reading when pg_dump begins to write.
    dump.setStandardOutputProcess(&restore);
    // ON_ERROR_STOP=1 makes psql exit non-zero at the first failing statement, which the exit-code
    // check relies on. -X skips any user startup file.
    restore.start(PgProgram(QStringLiteral("psql")),
                  ClientArguments(cluster) + QStringList{QStringLiteral("-qX"),
                                                         QStringLiteral("-v"),
                                                         QStringLiteral("ON_ERROR_STOP=1"),
                                                         QStringLiteral("-d"), target.name()});
    dump.start(PgProgram(QStringLiteral("pg_dump")),
               ClientArguments(cluster) + QStringList{QStringLiteral("--no-owner"), source.name()});
    // pg_dump is awaited first, since psql sees the end of its input only after pg_dump has
    // exited. Each wait gives up after 60 seconds.
    const bool dumped = dump.waitForFinished(60000) && dump.exitCode() == 0;
    const bool restored = restore.waitForFinished(60000) && restore.exitCode() == 0;
    // Both error outputs go into the message, so whichever side failed names its cause.
    if (!dumped || !restored)
        throw SkmError(QStringLiteral("copy of %1 failed: %2 %3")
                           .arg(source.name(), QString::fromUtf8(dump.readAllStandardError()),
                                QString::fromUtf8(restore.readAllStandardError())));
}

} // namespace skm::test
