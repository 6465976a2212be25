// A SQL_ASCII database whose names hold bytes that are no UTF-8: the catalogue reads them,
// opens them by the same bytes, and shows them escaped.
#include "catalogchecks.h"
#include "gtestprinters.h"
#include "pgtestcluster.h"
#include "schema/connection.h"
#include "schema/localpath.h"
#include "schema/procedureobject.h"
#include "schema/skmerror.h"
#include "schema/tableobject.h"

#include <QUuid>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace skm {
namespace {

// A database without encoding rules; its SQL is sent as the bytes given.
class SqlAsciiDatabase {
public:
    // Creates the database under a name unique to each run: skm_ascii_ plus the first 16 hex
    // digits of a new UUID. PostgreSQL accepts a different encoding only from template0, and the C
    // locale goes with any encoding.
    explicit SqlAsciiDatabase(const QByteArray& sql)
        : m_name(QStringLiteral("skm_ascii_") +
                 QUuid::createUuid().toString(QUuid::Id128).left(16)) {
        test::RunPgSql(QStringLiteral("postgres"),
                       QStringLiteral("CREATE DATABASE %1 ENCODING 'SQL_ASCII' TEMPLATE template0 "
                                      "LC_COLLATE 'C' LC_CTYPE 'C'")
                           .arg(m_name));
        const test::PgClusterInfo cluster = test::ReadPgCluster();
        // client_encoding=SQL_ASCII keeps the server from converting bytes, so the names reach the
        // catalogue exactly as given.
        const QByteArray info = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 "
                                               "client_encoding=SQL_ASCII")
                                    .arg(cluster.host)
                                    .arg(cluster.port)
                                    .arg(cluster.user, m_name)
                                    .toUtf8();
        PGconn* connection = PQconnectdb(info.constData());
        // PQexec runs all the semicolon-separated statements in one call. The result is checked
        // and the connection closed before the test reaches the database through the backend.
        PGresult* result = PQexec(connection, sql.constData());
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQresultErrorMessage(result);
        PQclear(result);
        PQfinish(connection);
    }
    // Drops with FORCE so that connections the test left open don't block it. Any SkmError is
    // swallowed so the destructor never throws.
    ~SqlAsciiDatabase() {
        try {
            test::RunPgSql(QStringLiteral("postgres"),
                           QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        } catch (const SkmError&) {
        }
    }
    QString connectionString() const { return test::PgConnectionString(m_name); }

private:
    QString m_name;
};

TEST(PgEncoding, Latin1NamesInASqlAsciiDatabaseAreReadAndOpenedByTheirBytes) {
    // The literals are split after \xF6\xDF and \xFC because a hex escape would otherwise take the
    // following e or fe as more hex digits.
    const SqlAsciiDatabase db("CREATE TABLE \"caf\xE9\" (\"gr\xF6\xDF"
                              "e\" integer, id integer "
                              "PRIMARY KEY); CREATE TABLE plain (x text);"
                              "CREATE FUNCTION \"pr\xFC"
                              "fe\"(\"wert\xE4\" integer) RETURNS "
                              "integer LANGUAGE sql AS 'SELECT 1';");
    Connection connection(db.connectionString());
    const QStringList tables = connection.listTableNames(false);
    // The name is built from its raw bytes, as the catalogue reads it, so the lookup in the list
    // matches byte for byte.
    const QString cafe = LocalPathFromBytes("caf\xE9");
    ASSERT_TRUE(tables.contains(cafe)) << DisplayText(tables.join(u',')).toStdString();
    // Each byte that is no UTF-8 is shown escaped as \x followed by two hex digits.
    EXPECT_EQ(DisplayText(cafe), QStringLiteral("caf\\xE9"));

    // Twice: the first read asks for the one table, the second is served from the whole
    // catalogue.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TableObject table;
        table.open(connection, cafe);
        ASSERT_EQ(table.fields().size(), 2);
        EXPECT_EQ(DisplayText(table.fields().at(0).Name), QStringLiteral("gr\\xF6\\xDFe"));
        EXPECT_EQ(table.indexNames().size(), 1);
        // Opening another table at the end of each round moves the object off the first table, so
        // the next round opens it anew.
        table.open(connection, QStringLiteral("plain"));
    }

    const QStringList procedures = connection.listProcedureNames();
    ASSERT_EQ(procedures.size(), 1);
    EXPECT_EQ(DisplayText(procedures.at(0)), QStringLiteral("pr\\xFC"
                                                            "fe"));
    ProcedureObject procedure;
    procedure.readParameters(&connection, procedures.at(0));
    ASSERT_EQ(procedure.parameters().size(), 2);
    // With two parameters for one argument, the argument sits at index 1.
    EXPECT_EQ(DisplayText(procedure.parameters().at(1).Name), QStringLiteral("wert\\xE4"));
}

} // namespace
} // namespace skm
