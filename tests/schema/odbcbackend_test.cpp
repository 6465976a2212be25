/*
 * Runs the schema backend against real ODBC drivers: psqlODBC, in its Unicode and ANSI builds,
 * over throwaway PostgreSQL databases, and the SQLite ODBC driver, reached through a registered
 * data source or a DRIVER key. Each test builds a connection string and opens a Connection. It
 * then checks the table and routine names that the connection lists, and the fields, indexes and
 * parameters that TableObject and ProcedureObject read through it, against fixed expectations.
 * CompareRows runs a full CompareEngine pass between two connections and returns its result rows,
 * so an empty list shows the two schemas compared alike. The error tests check the message text
 * that comes back for an unknown data source or a missing driver.
 */
#include "catalogchecks.h"
#include "compare/compareengine.h"
#include "gtestprinters.h"
#include "odbctestconfig.h"
#include "pgtestcluster.h"
#include "schema/connection.h"
#include "schema/odbcbackend.h"
#include "schema/procedureobject.h"
#include "schema/skmerror.h"
#include "schema/tableobject.h"
#include "sqlitetestdatabase.h"

#include <gtest/gtest.h>

using namespace skm;
using enum TFieldType;
using skm::test::ErrorOf;
using skm::test::ExpectFields;
using skm::test::ExpectParameters;
using skm::test::FieldCase;
using skm::test::ParameterCase;

namespace {

// Shared schema for the psqlODBC tests: an identity column, a bigserial, sized, numeric, uuid and
// text columns, a two-column key on A and B (which PostgreSQL folds to a and b because they are
// unquoted), a unique and a plain index, a view, and two SQL functions, one of them with OUT and
// INOUT parameters.
constexpr const char* kPgSchema = R"(
    CREATE TABLE orders (id integer GENERATED ALWAYS AS IDENTITY, big bigserial,
                         name varchar(50), amount numeric(12,2), token uuid, note text,
                         A integer, B integer, CONSTRAINT orders_pk PRIMARY KEY (A, B));
    CREATE UNIQUE INDEX ux_name ON orders (name);
    CREATE INDEX ix_note_amount ON orders (note, amount);
    CREATE VIEW order_names AS SELECT name FROM orders;
    CREATE FUNCTION add_tax(net numeric, rate integer) RETURNS numeric LANGUAGE sql
        AS 'SELECT net * rate';
    CREATE FUNCTION split_name(full_name text, OUT first text, INOUT rest varchar)
        LANGUAGE sql AS 'SELECT full_name, rest';
)";

// Builds an MSDASQL-style string with a DRIVER key naming the psqlODBC build. The chained arg
// calls fill %1 and %2 with driver and host, %3 with the port, and %4 and %5 with the database
// name and user.
QString PgOdbcString(const skm::test::PgTestDatabase& db, const QString& driver) {
    const auto cluster = skm::test::ReadPgCluster();
    return QStringLiteral("Provider=MSDASQL.1;DRIVER={%1};SERVER=%2;PORT=%3;DATABASE=%4;UID=%5")
        .arg(driver, cluster.host)
        .arg(cluster.port)
        .arg(db.name(), cluster.user);
}

} // namespace

// Provider is dropped and each OLE DB key is renamed: Data Source to DSN, User ID to UID, Password
// to PWD and Initial Catalog to DATABASE. DRIVER keeps its braces with the semicolon inside, and
// an unknown key such as Port passes as written.
TEST(OdbcBackend, OleDbKeysBecomeDriverKeys) {
    EXPECT_EQ(OdbcBackend::DriverConnectionString(
                  "Provider=MSDASQL.1;Data Source=dsn;User ID=u;Password=p;Initial Catalog=db;"
                  "DRIVER={x;y};Port=5"),
              "DSN=dsn;UID=u;PWD=p;DATABASE=db;DRIVER={x;y};Port=5");
}

TEST(OdbcBackend, PsqlOdbcTablesFieldsAndIndexes) {
    skm::test::InstallOdbcTestConfig();
    skm::test::PgTestDatabase db(kPgSchema);
    Connection connection(PgOdbcString(db, "PostgreSQL Unicode"));
    const QStringList tables = connection.listTableNames(false);
    // In the driver's order.
    EXPECT_EQ(tables, (QStringList{"order_names", "orders"}));

    TableObject table;
    table.open(connection, "orders");
    // The Unicode driver reports varchar(50) as a wide string of 50, numeric(12,2) as 2 then 12 in
    // the last two places, and uuid with a size of 38. Only the identity column counts as
    // auto-increment; bigserial comes back as a plain large integer.
    ExpectFields(table.fields(), {
                                     {"id", ftAutoInc, 0, 0},
                                     {"big", ftLargeint, 0, 0},
                                     {"name", ftWideString, 50, 0},
                                     {"amount", ftBCD, 2, 12},
                                     {"token", ftGuid, 38, 0},
                                     {"note", ftMemo, 0, 0},
                                     {"a", ftInteger, 0, 0},
                                     {"b", ftInteger, 0, 0},
                                 });
    // The key index is listed first, ahead of the other two.
    EXPECT_EQ(table.indexNames(), (QStringList{"orders_pk", "ix_note_amount", "ux_name"}));
    EXPECT_EQ(table.findIndex("orders_pk")->Fields, "a;b");
    // Expected option bits per index kind: 0x03 for the primary key, 0x02 for the unique index and
    // 0x00 for the plain one.
    EXPECT_EQ(table.findIndex("orders_pk")->Options.bits(), 0x03);
    EXPECT_EQ(table.findIndex("ux_name")->Options.bits(), 0x02);
    // Index columns keep their declared order, note before amount, rather than the table's column
    // order.
    EXPECT_EQ(table.findIndex("ix_note_amount")->Fields, "note;amount");
    EXPECT_EQ(table.findIndex("ix_note_amount")->Options.bits(), 0x00);
}

TEST(OdbcBackend, PsqlOdbcProceduresWithoutSystemRoutines) {
    skm::test::InstallOdbcTestConfig();
    skm::test::PgTestDatabase db(kPgSchema);
    Connection connection(PgOdbcString(db, "PostgreSQL ANSI"));
    // Only the two user functions are listed; routines from the system schemas are left out.
    EXPECT_EQ(connection.listProcedureNames(), (QStringList{"add_tax", "split_name"}));
    using enum TParameterDirection;
    // A function with RETURNS gets an unnamed return-value parameter ahead of its arguments, and
    // numeric maps to BCD as it does for columns.
    ExpectParameters(
        connection, "add_tax",
        {{"", ftBCD, pdReturnValue}, {"net", ftBCD, pdInput}, {"rate", ftInteger, pdInput}});
    // With OUT and INOUT parameters no separate return value is listed. Through the ANSI driver,
    // text is a memo and an unsized varchar is a narrow string.
    ExpectParameters(connection, "split_name",
                     {{"full_name", ftMemo, pdInput},
                      {"first", ftMemo, pdOutput},
                      {"rest", ftString, pdInputOutput}});
    // An unknown routine gives an empty list rather than an error.
    ExpectParameters(connection, "no_such_routine", {});
}

TEST(OdbcBackend, SqliteOdbcThroughADataSourceName) {
    skm::test::SqliteTestDatabase db(R"(
        CREATE TABLE items (id INTEGER PRIMARY KEY, code VARCHAR(12), price NUMERIC(10,2),
                            A INTEGER, B INTEGER, UNIQUE (A, B));
        CREATE INDEX ix_code ON items (code);
        CREATE VIEW cheap AS SELECT code FROM items;
    )");
    // Registers the data source skm_sqlite for the SQLite3 driver with the file's path, so the
    // connection below needs only Data Source and no DRIVER key.
    skm::test::AddOdbcDataSource("skm_sqlite", "SQLite3", {{"Database", db.path()}});
    Connection connection("Provider=MSDASQL;Data Source=skm_sqlite");
    // The view follows the tables here, and column names keep their declared case, A and B
    // included.
    EXPECT_EQ(connection.listTableNames(false), (QStringList{"items", "cheap"}));
    EXPECT_TRUE(connection.listProcedureNames().isEmpty());
    TableObject table;
    table.open(connection, "items");
    ExpectFields(table.fields(), {
                                     // The driver marks no column auto-increment
                                     // and reports NUMERIC as SQL_DOUBLE.
                                     {"id", ftInteger, 0, 0},
                                     {"code", ftString, 12, 0},
                                     {"price", ftFloat, 0, 0},
                                     {"A", ftInteger, 0, 0},
                                     {"B", ftInteger, 0, 0},
                                 });
    EXPECT_EQ(table.findIndex("ix_code")->Fields, "code");
    ProcedureObject procedure;
    // SQLite has no routines, so any name reads as an empty parameter list.
    procedure.readParameters(&connection, "anything");
    EXPECT_TRUE(procedure.parameters().isEmpty());
}

TEST(OdbcBackend, ErrorsCarryTheDriverMessage) {
    skm::test::InstallOdbcTestConfig();
    EXPECT_TRUE(ErrorOf([] {
                    // An unknown data source name comes back with the driver manager's own text.
                    Connection("Provider=MSDASQL;Data Source=no_such_dsn").open();
                }).contains("Data source name not found"));
    // The message names the ODBC driver that each of these OLE DB providers maps to, FreeTDS for
    // SQLOLEDB and MDBTools for the Jet provider, and says it is not installed.
    EXPECT_EQ(ErrorOf([] { Connection("Provider=SQLOLEDB.1;Data Source=srv").open(); }),
              "Der ODBC-Treiber 'FreeTDS' ist nicht installiert");
    EXPECT_EQ(
        ErrorOf([] { Connection("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb").open(); }),
        "Der ODBC-Treiber 'MDBTools' ist nicht installiert");
}

namespace {

// Reaches the SQLite ODBC driver through a DRIVER key and the file path, without a registered data
// source.
QString SqliteOdbcString(const skm::test::SqliteTestDatabase& db) {
    return QStringLiteral("Provider=MSDASQL;DRIVER={SQLite3};Database=") + db.path();
}

// Keeps the rows of a compare as texts, cells joined by "|".
class RowSink final : public CompareSink {
public:
    // One entry per result row, in the order the engine reports them; cells "a" and "b" become
    // "a|b".
    QStringList rows;
    void addResultRow(const ResultRow& row) override {
        rows.append(QStringList(row.cells.begin(), row.cells.end()).join(u'|'));
    }
    // Log lines and progress updates are ignored, since only rows matter to these tests.
    void addLogLine(const QString&) override {}
    void setProgressMaximum(Bar, int) override {}
    void setProgressPosition(Bar, int) override {}
    void advanceProgress(Bar) override {}
};

// Runs a whole compare with default options and returns its rows. It also expects the run to
// finish and to leave no object uncompared, so an empty list means both sides were read in full
// and nothing differed.
QStringList CompareRows(const QString& connectionString1, const QString& connectionString2) {
    RowSink sink;
    CompareEngine engine({connectionString1, QStringLiteral("DB 1")},
                         {connectionString2, QStringLiteral("DB 2")}, CompareOptions(), sink);
    const CompareOutcome outcome = engine.RunCompare();
    EXPECT_EQ(outcome.status, CompareOutcome::Status::Finished) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.notCompared.isEmpty());
    return sink.rows;
}

} // namespace

// psqlODBC lists an overloaded function once per argument list under one name: each gets a
// number of its own by its argument types, with its own parameters, whatever the creation order.
TEST(OdbcBackend, PsqlOdbcOverloadsAreNumberedByTheirArgumentTypes) {
    skm::test::InstallOdbcTestConfig();
    // Three overloads of h: one with a text argument, one with two integers and one with none.
    const QStringList overloads = {
        QStringLiteral("CREATE FUNCTION h(a text) RETURNS text LANGUAGE sql AS 'SELECT a';"),
        QStringLiteral("CREATE FUNCTION h(a integer, b integer) RETURNS integer LANGUAGE sql "
                       "AS 'SELECT a';"),
        QStringLiteral("CREATE FUNCTION h() RETURNS void LANGUAGE sql AS '';"),
    };
    skm::test::PgTestDatabase db1(overloads.join(QString()));
    // The same statements in reverse order, so the creation order differs between the two
    // databases.
    skm::test::PgTestDatabase db2(
        QStringList(overloads.rbegin(), overloads.rend()).join(QString()));
    for (const auto* db : {&db1, &db2}) {
        Connection connection(PgOdbcString(*db, "PostgreSQL ANSI"));
        // Both databases give the same numbers: h;1 is the overload without arguments, h;2 the
        // integer pair and h;3 the text one.
        EXPECT_EQ(connection.listProcedureNames(), (QStringList{"h;1", "h;2", "h;3"}));
        using enum TParameterDirection;
        // h() returns void, so it lists no return value at all.
        ExpectParameters(connection, "h;1", {});
        ExpectParameters(
            connection, "h;2",
            {{"", ftInteger, pdReturnValue}, {"a", ftInteger, pdInput}, {"b", ftInteger, pdInput}});
        ExpectParameters(connection, "h;3", {{"", ftMemo, pdReturnValue}, {"a", ftMemo, pdInput}});
    }
    // Because each number stands for the same signature in both databases, the compare finds no
    // differences.
    EXPECT_EQ(
        CompareRows(PgOdbcString(db1, "PostgreSQL ANSI"), PgOdbcString(db2, "PostgreSQL ANSI")),
        QStringList());

    // The same numbers as the PostgreSQL provider gives, types that sort apart by name included.
    skm::test::PgTestDatabase db3(
        "CREATE FUNCTION k(a bigint) RETURNS void LANGUAGE sql AS '';"
        "CREATE FUNCTION k(a integer) RETURNS void LANGUAGE sql AS '';"
        "CREATE FUNCTION k(a smallint, b text) RETURNS void LANGUAGE sql AS '';");
    using enum TParameterDirection;
    // Once through the native PostgreSQL provider and once through psqlODBC, and both must number
    // alike. By type name bigint would sort first, yet k(bigint) is k;3 and k(smallint, text) is
    // k;1.
    for (const QString& connectionString :
         {db3.connectionString(), PgOdbcString(db3, "PostgreSQL Unicode")}) {
        Connection connection(connectionString);
        EXPECT_EQ(connection.listProcedureNames(), (QStringList{"k;1", "k;2", "k;3"}));
        ExpectParameters(connection, "k;1", {{"a", ftSmallint, pdInput}, {"b", ftMemo, pdInput}});
        ExpectParameters(connection, "k;2", {{"a", ftInteger, pdInput}});
        ExpectParameters(connection, "k;3", {{"a", ftLargeint, pdInput}});
    }
}

// The auto-increment flag is read by the catalogue's own spelling of the table name.
TEST(OdbcBackend, SqliteOdbcAutoIncrementWhateverTheCaseOfTheName) {
    skm::test::InstallOdbcTestConfig();
    // Two databases whose table differs only in the case of its name; only the upper one is opened
    // directly.
    const skm::test::SqliteTestDatabase lower(
        "CREATE TABLE Orders (id INTEGER PRIMARY KEY AUTOINCREMENT, n TEXT);");
    const skm::test::SqliteTestDatabase upper(
        "CREATE TABLE ORDERS (id INTEGER PRIMARY KEY AUTOINCREMENT, n TEXT);");
    Connection connection(SqliteOdbcString(upper));
    // In two of the three rounds the name as typed differs in case from the stored ORDERS, yet the
    // id column must still read as auto-increment.
    for (const char* name : {"ORDERS", "Orders", "orders"}) {
        TableObject table;
        table.open(connection, name);
        EXPECT_EQ(table.fields().value(0).DataType, ftAutoInc) << name;
    }
    // The compare across the two spellings must report nothing.
    EXPECT_EQ(CompareRows(SqliteOdbcString(lower), SqliteOdbcString(upper)), QStringList());
}

// A key whose columns the driver lists in another order than the key's index still marks that
// index primary.
TEST(OdbcBackend, SqliteOdbcPrimaryKeyColumnsInAnotherOrder) {
    skm::test::InstallOdbcTestConfig();
    // The key lists b before a, while ix_ab covers the same columns as a then b.
    const skm::test::SqliteTestDatabase db(
        "CREATE TABLE t (a INTEGER, b TEXT, c TEXT, PRIMARY KEY (b, a));"
        "CREATE INDEX ix_ab ON t (a, b);");
    Connection connection(SqliteOdbcString(db));
    TableObject table;
    table.open(connection, "t");
    QStringList primary;
    // Collects each index marked primary, together with its columns.
    for (const QString& index : table.indexNames())
        if (table.findIndex(index)->Options.contains(TIndexOption::ixPrimary))
            primary.append(index + QStringLiteral(": ") + table.findIndex(index)->Fields);
    // Only SQLite's automatic key index is primary, with its columns in key order b;a. ix_ab
    // covers the same two columns but is not marked primary.
    EXPECT_EQ(primary, QStringList{"sqlite_autoindex_t_1: b;a"});
    // The native SQLite backend and the ODBC route must read the same schema.
    EXPECT_EQ(CompareRows(db.connectionString(), SqliteOdbcString(db)), QStringList());
}
