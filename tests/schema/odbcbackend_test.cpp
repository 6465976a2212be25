#include "catalogchecks.h"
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

QString PgOdbcString(const skm::test::PgTestDatabase& db, const QString& driver) {
    const auto cluster = skm::test::ReadPgCluster();
    return QStringLiteral("Provider=MSDASQL.1;DRIVER={%1};SERVER=%2;PORT=%3;DATABASE=%4;UID=%5")
        .arg(driver, cluster.host)
        .arg(cluster.port)
        .arg(db.name(), cluster.user);
}

} // namespace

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
    EXPECT_EQ(table.indexNames(), (QStringList{"orders_pk", "ix_note_amount", "ux_name"}));
    EXPECT_EQ(table.findIndex("orders_pk")->Fields, "a;b");
    EXPECT_EQ(table.findIndex("orders_pk")->Options.bits(), 0x03);
    EXPECT_EQ(table.findIndex("ux_name")->Options.bits(), 0x02);
    EXPECT_EQ(table.findIndex("ix_note_amount")->Fields, "note;amount");
    EXPECT_EQ(table.findIndex("ix_note_amount")->Options.bits(), 0x00);
}

TEST(OdbcBackend, PsqlOdbcProceduresWithoutSystemRoutines) {
    skm::test::InstallOdbcTestConfig();
    skm::test::PgTestDatabase db(kPgSchema);
    Connection connection(PgOdbcString(db, "PostgreSQL ANSI"));
    EXPECT_EQ(connection.listProcedureNames(), (QStringList{"add_tax", "split_name"}));
    using enum TParameterDirection;
    ExpectParameters(
        connection, "add_tax",
        {{"", ftBCD, pdReturnValue}, {"net", ftBCD, pdInput}, {"rate", ftInteger, pdInput}});
    ExpectParameters(connection, "split_name",
                     {{"full_name", ftMemo, pdInput},
                      {"first", ftMemo, pdOutput},
                      {"rest", ftString, pdInputOutput}});
    ExpectParameters(connection, "no_such_routine", {});
}

TEST(OdbcBackend, SqliteOdbcThroughADataSourceName) {
    skm::test::SqliteTestDatabase db(R"(
        CREATE TABLE items (id INTEGER PRIMARY KEY, code VARCHAR(12), price NUMERIC(10,2),
                            A INTEGER, B INTEGER, UNIQUE (A, B));
        CREATE INDEX ix_code ON items (code);
        CREATE VIEW cheap AS SELECT code FROM items;
    )");
    skm::test::AddOdbcDataSource("skm_sqlite", "SQLite3", {{"Database", db.path()}});
    Connection connection("Provider=MSDASQL;Data Source=skm_sqlite");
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
    procedure.readParameters(&connection, "anything");
    EXPECT_TRUE(procedure.parameters().isEmpty());
}

TEST(OdbcBackend, ErrorsCarryTheDriverMessage) {
    skm::test::InstallOdbcTestConfig();
    EXPECT_TRUE(ErrorOf([] {
                    Connection("Provider=MSDASQL;Data Source=no_such_dsn").open();
                }).contains("Data source name not found"));
    EXPECT_EQ(ErrorOf([] { Connection("Provider=SQLOLEDB.1;Data Source=srv").open(); }),
              "Der ODBC-Treiber 'FreeTDS' ist nicht installiert");
    EXPECT_EQ(
        ErrorOf([] { Connection("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb").open(); }),
        "Der ODBC-Treiber 'MDBTools' ist nicht installiert");
}
