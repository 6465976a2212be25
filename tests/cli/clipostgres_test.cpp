// skemora-cli against the throw-away PostgreSQL cluster: procedures and parameters, the
// password rules, and servers that refuse or do not answer.
#include "cliprocess.h"
#include "gtestprinters.h"
#include "pgtestcluster.h"

#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace skm::test {
namespace {

// A role that must log in with a password; the cluster's set-up creates it and requires
// password authentication for it alone.
constexpr const char* PasswordRole = "skm_password";
constexpr const char* RolePassword = "Richtig-2026";

// Cuts the string at the first ";User ID=", dropping that key and everything after it, such as a
// password, so the caller can append a different user and password. If the key is absent, indexOf
// gives -1 and left(-1) returns the whole string unchanged.
QString WithoutUser(const QString& connectionString) {
    return connectionString.left(connectionString.indexOf(QStringLiteral(";User ID=")));
}

// A port on 127.0.0.1 that was free a moment ago: nothing listens there.
int FreeLocalPort() {
    // The address is zeroed, so it asks for port 0, and the kernel then picks an unused port,
    // which getsockname reads back. Closing the socket frees that port again, so a later
    // connection to it is refused. If bind or getsockname fails, the result stays 0, and the
    // caller asserts a positive port.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// The two fresh databases differ in two places. The procedure archivieren exists only in m_db1,
// and parameter menge of preis is integer in m_db1 but bigint in m_db2. The table kunden and the
// function rabatt are equal on both sides.
class CliPostgres : public ::testing::Test {
protected:
    PgTestDatabase m_db1{QStringLiteral(
        "CREATE TABLE kunden (id integer PRIMARY KEY, name varchar(80) NOT NULL);"
        "CREATE FUNCTION preis(artikel integer, menge integer) RETURNS numeric "
        "  LANGUAGE sql AS 'SELECT 1.0';"
        "CREATE FUNCTION rabatt(kunde integer) RETURNS numeric LANGUAGE sql AS 'SELECT 0.0';"
        "CREATE PROCEDURE archivieren(bis date) LANGUAGE sql AS 'SELECT 1';")};
    PgTestDatabase m_db2{QStringLiteral(
        "CREATE TABLE kunden (id integer PRIMARY KEY, name varchar(80) NOT NULL);"
        "CREATE FUNCTION preis(artikel integer, menge bigint) RETURNS numeric "
        "  LANGUAGE sql AS 'SELECT 1.0';"
        "CREATE FUNCTION rabatt(kunde integer) RETURNS numeric LANGUAGE sql AS 'SELECT 0.0';")};

    // Runs compare with m_db1 first and m_db2 second in json format, plus the extra options, and
    // checks the exit status. It returns the report rows, each as its seven cells, so tests can
    // compare them against literal lists.
    QList<QStringList> jsonRows(const QStringList& options, int expectedExit) const {
        const CliResult result = RunCli(QStringList{"compare", m_db1.connectionString(),
                                                    m_db2.connectionString(), "--format", "json"} +
                                        options);
        EXPECT_EQ(result.exitCode, expectedExit) << result.err.toStdString();
        return JsonRows(ParseJson(result.out));
    }
};

// Status 1 goes with found differences. There is one row for the procedure missing in the second
// database and one for the parameter type. rabatt is equal on both sides and yields no row.
TEST_F(CliPostgres, ProceduresAndParametersAreCompared) {
    const QList<QStringList> rows = jsonRows({}, 1);
    EXPECT_EQ(rows, (QList<QStringList>{
                        {"Fehler", "Procedure", "archivieren", "", "", "", "fehlt"},
                        {"Fehler", "Procedure", "preis", "Parameter", "menge",
                         "Typ: 32-Bit-Integer-Feld", "Typ: Large Integer-Feld"},
                    }));
}

TEST_F(CliPostgres, OptionsLeaveOutProceduresOrParameters) {
    // With procedures left out, nothing else differs, so there are no rows and the status is 0.
    // With parameters left out, only the missing procedure remains.
    EXPECT_TRUE(jsonRows({"--no-procedures"}, 0).isEmpty());
    EXPECT_EQ(jsonRows({"--no-params"}, 1),
              (QList<QStringList>{{"Fehler", "Procedure", "archivieren", "", "", "", "fehlt"}}));
    // The pattern "ARCH" in capitals still takes out archivieren, which leaves only the preis row.
    // Excluding both names in any case removes every difference and gives status 0.
    EXPECT_EQ(jsonRows({"--exclude", "ARCH"}, 1).size(), 1);
    EXPECT_TRUE(jsonRows({"--exclude", "arch", "--exclude", "PREIS"}, 0).isEmpty());
}

TEST_F(CliPostgres, TsvOfTheSameCompareHoldsTheSameRows) {
    const CliResult result =
        RunCli({"compare", m_db1.connectionString(), m_db2.connectionString(), "--format", "tsv"});
    EXPECT_EQ(result.exitCode, 1);
    QList<QStringList> lines = ParseTsv(result.out);
    ASSERT_FALSE(lines.isEmpty());
    // The first tsv line is a header. The data rows after it must equal the json rows of the same
    // compare.
    lines.removeFirst();
    EXPECT_EQ(lines, jsonRows({}, 1));
}

TEST_F(CliPostgres, EqualDatabasesExitWithZero) {
    const CliResult result =
        RunCli({"compare", m_db2.connectionString(), m_db2.connectionString(), "--format", "tsv"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Comparing a database with itself gives status 0 and output holding only the header line.
    EXPECT_EQ(ParseTsv(result.out).size(), 1);
}

TEST_F(CliPostgres, WrongPasswordIsReportedWithoutThePassword) {
    // The wrong password goes to the role that must log in with a password. The single error line
    // must carry the server's message but never the password.
    const QString source = WithoutUser(m_db1.connectionString()) +
                           QStringLiteral(";User ID=%1;Password=Falsch-1234").arg(PasswordRole);
    const CliResult result =
        RunCli({"compare", source, m_db2.connectionString(), "--format", "tsv"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.isEmpty());
    const QString line = SingleErrorLine(result);
    EXPECT_TRUE(line.contains(QStringLiteral("password authentication failed")))
        << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("Falsch-1234")));
}

TEST_F(CliPostgres, PasswordFromTheConnectionStringOrFromPgpassword) {
    const QString user =
        WithoutUser(m_db1.connectionString()) + QStringLiteral(";User ID=%1").arg(PasswordRole);
    // The same password is given once inside the connection string and once through PGPASSWORD
    // with none in the string. Both runs must reach the compare, with status 1, and yield the same
    // rows after the header.
    const QString withPassword = user + QStringLiteral(";Password=") + RolePassword;
    const CliResult direct =
        RunCli({"compare", withPassword, m_db2.connectionString(), "--format", "tsv"});
    EXPECT_EQ(direct.exitCode, 1) << direct.err.toStdString();
    EXPECT_FALSE(direct.out.contains(RolePassword));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), QString::fromLatin1(RolePassword));
    const CliResult fromEnvironment =
        RunCli({"compare", user, m_db2.connectionString(), "--format", "tsv"}, environment);
    EXPECT_EQ(fromEnvironment.exitCode, 1) << fromEnvironment.err.toStdString();
    EXPECT_EQ(ParseTsv(fromEnvironment.out).mid(1), ParseTsv(direct.out).mid(1));
}

// The index catalogue closed to the compare's role: the run fails where the indexes are read,
// with the server's message and status 2, never "Keine Unterschiede gefunden."
TEST(CliPostgresServer, UnreadableIndexCatalogueExitsWithTwo) {
    const char* schema = "CREATE TABLE t (id integer PRIMARY KEY, name text);"
                         "REVOKE SELECT ON pg_catalog.pg_index FROM PUBLIC;";
    PgTestDatabase db1(QString::fromUtf8(schema));
    PgTestDatabase db2(QString::fromUtf8(schema));
    // The role is dropped if present and created again without any grants, so it has only what
    // PUBLIC has. Both databases revoke SELECT on pg_index from PUBLIC, so this role cannot read
    // the index catalogue.
    RunPgSql("postgres", "DROP ROLE IF EXISTS skm_cli_no_index");
    RunPgSql("postgres", "CREATE ROLE skm_cli_no_index LOGIN");
    const auto asRole = [](const PgTestDatabase& db) {
        // Only the user is swapped. The rest of the connection string stays as the test database
        // built it.
        return db.connectionString().replace("User ID=postgres", "User ID=skm_cli_no_index");
    };
    const CliResult result = RunCli({"compare", asRole(db1), asRole(db2)});
    EXPECT_EQ(result.exitCode, 2) << result.out.toStdString();
    EXPECT_FALSE(result.out.contains("Keine Unterschiede gefunden."));
    const QString line = SingleErrorLine(result);
    EXPECT_TRUE(line.contains("pg_index")) << line.toStdString();

    // With indexes left out, pg_index is never read, so the two equal schemas compare clean with
    // status 0.
    const CliResult withoutIndexes = RunCli({"compare", asRole(db1), asRole(db2), "--no-indexes"});
    EXPECT_EQ(withoutIndexes.exitCode, 0) << withoutIndexes.err.toStdString();
    RunPgSql("postgres", "DROP ROLE skm_cli_no_index");
}

TEST(CliPostgresServer, UnreachableServerExitsWithTwo) {
    // The connection string points at a port where nothing listens. The single error line must
    // name the port but not the password, and the --output file must never be created.
    const int port = FreeLocalPort();
    ASSERT_GT(port, 0);
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("never.json"));
    const QString source =
        QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1:%1;Initial Catalog=lager;"
                       "User ID=postgres;Password=Geheim-99")
            .arg(port);
    const CliResult result =
        RunCli({"compare", source, source, "--format", "json", "--output", output});
    EXPECT_EQ(result.exitCode, 2);
    const QString line = SingleErrorLine(result);
    EXPECT_TRUE(line.contains(QString::number(port))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("Geheim-99")));
    EXPECT_FALSE(QFile::exists(output));
}

} // namespace
} // namespace skm::test
