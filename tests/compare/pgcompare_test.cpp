/*
 * Builds scratch PostgreSQL databases from DDL scripts, runs CompareEngine on them, and checks
 * what the RecordingSink collected: the difference rows, flattened by RowTexts, and the log
 * messages. Most tests create two databases and call RunEngine, so the sides are named "PG 1" and
 * "PG 2". One test calls CompareParameters directly with its own CompareReporter and CompareStep.
 * Two tests make reads fail during a run, through a login role without catalogue rights
 * (PgTestRole) or by ending a session from the sink's log callback. The last test compares a
 * SQLite database with a PostgreSQL one built from the same script.
 */
#include "compare/compareengine.h"
#include "compare/comparereporter.h"
#include "compare/comparestep.h"
#include "compare/parametercomparison.h"
#include "gtestprinters.h"
#include "pgtestcluster.h"
#include "recordingsink.h"
#include "schema/connection.h"
#include "schema/procedureobject.h"
#include "sqlitetestdatabase.h"

#include <gtest/gtest.h>

using namespace skm;
using skm::test::PgTestDatabase;
using skm::test::RecordingSink;

namespace {

// Passed to the CompareReporter at 190; it must appear word for word in the expected refresh error
// message at 198.
const QString Caption = QStringLiteral("Vergleich PG 1 mit PG 2");

// Joins the cells of each row with '|' so a whole row compares as one string; empty cells leave
// adjacent pipes, e.g. {"Fehler","Procedure","only1","","","","fehlt"} becomes
// "Fehler|Procedure|only1||||fehlt".
QStringList RowTexts(const std::vector<ResultRow>& rows) {
    QStringList result;
    for (const ResultRow& row : rows)
        result.append(QStringList(row.cells.begin(), row.cells.end()).join(u'|'));
    return result;
}

// Only the table check is switched off; every other flag keeps its CompareOptions default, so
// procedures and their parameters stay compared.
CompareOptions ProceduresOnly() {
    CompareOptions options;
    options.CheckTables = false;
    return options;
}

// The caller keeps the sink, so the rows and messages can be checked after the engine is gone; the
// outcome is returned and not checked here.
CompareOutcome RunEngine(const PgTestDatabase& db1, const PgTestDatabase& db2,
                         const CompareOptions& options, RecordingSink& sink) {
    CompareEngine engine({db1.connectionString(), QStringLiteral("PG 1")},
                         {db2.connectionString(), QStringLiteral("PG 2")}, options, sink);
    return engine.RunCompare();
}

} // namespace

// Each case also gives each database a parameterless procedure of its own, so every run checks the
// rows for missing procedures together with the parameter rows of p.
TEST(CompareEnginePg, ProceduresOnOneSideAndParameterDifferences) {
    struct Case {
        const char* arguments1;
        const char* arguments2;
        std::vector<const char*> rows; // cells 4 to 6 of each parameter row, joined by "|"
    };
    const std::vector<Case> cases = {
        {"a integer, b integer",
         "a integer, b bigint",
         {"b|Typ: 32-Bit-Integer-Feld|Typ: Large Integer-Feld"}},
        {"a real", "a double precision", {"a|Größe: 4|Größe: 8"}},
        {"a integer, b integer", "a integer", {"b||fehlt"}},
        // Found in the second visit, from DB 2's side.
        {"a integer", "a integer, c integer", {"c|fehlt|"}},
        {"\"Id\" integer", "\"ID\" integer", {}},
        // Letters outside a to z keep their case: two different parameters.
        {"\"Äb\" integer", "\"äb\" integer", {"Äb||fehlt", "äb|fehlt|"}},
        // Direction and position are not compared.
        {"IN a integer", "INOUT a integer", {}},
        {"a integer, b text", "b text, a integer", {}},
    };
    // Every case builds two fresh databases, so no objects carry over between cases.
    for (const Case& c : cases) {
        // Labels each failure with the two argument lists of its case.
        SCOPED_TRACE(std::string(c.arguments1) + " / " + c.arguments2);
        const QString procedure =
            QStringLiteral("CREATE PROCEDURE p(%1) LANGUAGE sql AS $$ SELECT 1 $$;");
        // Only p's argument list varies between cases; only1 exists only in DB 1 and only2 only in
        // DB 2.
        PgTestDatabase db1(procedure.arg(QString::fromUtf8(c.arguments1)) +
                           QStringLiteral("CREATE PROCEDURE only1() LANGUAGE sql AS $$ $$;"));
        PgTestDatabase db2(procedure.arg(QString::fromUtf8(c.arguments2)) +
                           QStringLiteral("CREATE PROCEDURE only2() LANGUAGE sql AS $$ $$;"));
        RecordingSink sink;
        const CompareOutcome outcome = RunEngine(db1, db2, ProceduresOnly(), sink);
        ASSERT_EQ(outcome.status, CompareOutcome::Status::Finished)
            << outcome.message.toStdString();

        // A row's last cell is DB 2's side: only1 is missing there, so "fehlt" is the last cell;
        // only2 is missing in DB 1, so "fehlt" is the cell before it.
        QStringList expected{QStringLiteral("Fehler|Procedure|only1||||fehlt")};
        QStringList secondVisit{QStringLiteral("Fehler|Procedure|only2|||fehlt|")};
        // A parameter row whose DB 1 cell is "fehlt" and whose DB 2 cell is empty belongs to DB
        // 2's pass. For example "c|fehlt|" becomes "...|Parameter|c|fehlt|", which contains
        // "|fehlt|" and ends with '|', so it goes to secondVisit. "b||fehlt" ends with "fehlt" and
        // stays in expected.
        for (const char* row : c.rows) {
            const QString text =
                QStringLiteral("Fehler|Procedure|p|Parameter|") + QString::fromUtf8(row);
            (text.contains(QStringLiteral("|fehlt|")) && text.endsWith(u'|') ? secondVisit
                                                                             : expected)
                .append(text);
        }
        // Rows of DB 2's pass follow those of DB 1's pass; only1 precedes p in name order.
        EXPECT_EQ(RowTexts(sink.rows), expected + secondVisit);
        // Each pass steps through two procedures: p and the procedure that only its own side has.
        EXPECT_EQ(sink.objectStepsPerPass, (std::vector<int>{2, 2}));
    }
}

// The two functions differ only in their return type, so the only expected row is the one for
// RETURN_VALUE.
TEST(CompareEnginePg, ParameterLogLinesAndFunctionResults) {
    PgTestDatabase db1("CREATE FUNCTION f(a integer, b text) RETURNS integer LANGUAGE sql "
                       "AS $$ SELECT 1 $$;");
    PgTestDatabase db2("CREATE FUNCTION f(a integer, b text) RETURNS bigint LANGUAGE sql "
                       "AS $$ SELECT 1 $$;");
    RecordingSink sink;
    RunEngine(db1, db2, ProceduresOnly(), sink);

    // The result value is compared like any other parameter.
    EXPECT_EQ(RowTexts(sink.rows),
              QStringList({QStringLiteral("Fehler|Procedure|f|Parameter|RETURN_VALUE|Typ: "
                                          "32-Bit-Integer-Feld|Typ: Large Integer-Feld")}));
    // The list is cut at "Vergleich starten"; only the messages of the two passes and the closing
    // line are checked.
    const QStringList messages = sink.messages();
    const QStringList passes = messages.mid(messages.indexOf(QStringLiteral("Vergleich starten")));
    // In both passes the procedure line comes first, then one line per parameter with RETURN_VALUE
    // before a and b.
    EXPECT_EQ(passes,
              QStringList({QStringLiteral("Vergleich starten"),
                           QStringLiteral("Vergleich Proceduren (1 - 2) starten"),
                           QStringLiteral("Vergleiche Procedure f (1)"),
                           QStringLiteral("Vergleiche Parameter RETURN_VALUE in Procedure f"),
                           QStringLiteral("Vergleiche Parameter a in Procedure f"),
                           QStringLiteral("Vergleiche Parameter b in Procedure f"),
                           QStringLiteral("Vergleich Proceduren (2 - 1) starten"),
                           QStringLiteral("Vergleiche Procedure f (2)"),
                           QStringLiteral("Vergleiche Parameter RETURN_VALUE in Procedure f"),
                           QStringLiteral("Vergleiche Parameter a in Procedure f"),
                           QStringLiteral("Vergleiche Parameter b in Procedure f"),
                           QStringLiteral("Vergleich beenden")}));
    // Index 1 of the recorded maxima is 2, the same as the number of passes logged above.
    EXPECT_EQ(sink.maximum[1], 2);
}

// CompareParameters is called directly. Side A can read p's two parameters, and side B is a
// Connection built without a connection string, so reading its parameters fails. Each parameter of
// A is then reported missing on B, and the failure is logged once.
TEST(CompareEnginePg, SideBWithoutParametersReportsEveryParameterMissing) {
    PgTestDatabase db("CREATE PROCEDURE p(a integer, b text) LANGUAGE sql AS $$ $$;");
    Connection sideA(db.connectionString());
    Connection withoutString;
    RecordingSink sink;
    CompareReporter out(sink, Caption);
    // Both ProcedureObjects are default-constructed; the procedure's name "p" reaches
    // CompareParameters through the CompareStep.
    ProcedureObject procedure1;
    ProcedureObject procedure2;
    CompareParameters(out, procedure1, procedure2,
                      CompareStep{sideA, withoutString, QStringLiteral("p"), true, 1});
    EXPECT_EQ(RowTexts(sink.rows),
              QStringList({QStringLiteral("Fehler|Procedure|p|Parameter|a||fehlt"),
                           QStringLiteral("Fehler|Procedure|p|Parameter|b||fehlt")}));
    // The expected text contains two spaces between "Procedure" and the quoted name, and "\r"
    // before "Fehlertext: ". Only text up to that point is matched, so any error text after it may
    // vary.
    EXPECT_EQ(sink.messages()
                  .filter(QStringLiteral("Fehler beim refresh der Parameter zur "
                                         "Procedure  \"p\" in ") +
                          Caption + QStringLiteral("\rFehlertext: "))
                  .size(),
              1);
    // Both the maximum and the position at index 3 are 2, one for each parameter a and b.
    EXPECT_EQ(sink.maximum[3], 2);
    EXPECT_EQ(sink.position[3], 2);
}

// DB 2's table "ORDERS" is quoted in upper case and still meets orders. amount differs only in
// scale (2 against 3) and name only in length (50 against 60). ix_name is unique only in DB 1. The
// primary keys of both tables give no row.
TEST(CompareEnginePg, TablesFieldsAndIndexesOnTheServer) {
    PgTestDatabase db1("CREATE TABLE orders (id integer PRIMARY KEY, amount numeric(10,2), "
                       "name varchar(50)); CREATE UNIQUE INDEX ix_name ON orders (name);"
                       "CREATE TABLE only1 (x integer);");
    PgTestDatabase db2("CREATE TABLE \"ORDERS\" (id integer PRIMARY KEY, amount numeric(10,3), "
                       "name varchar(60)); CREATE INDEX ix_name ON \"ORDERS\" (name);");
    RecordingSink sink;
    CompareOptions options;
    // Procedures are off, so every expected row is about tables.
    options.CheckProcedures = false;
    const CompareOutcome outcome = RunEngine(db1, db2, options, sink);
    ASSERT_EQ(outcome.status, CompareOutcome::Status::Finished) << outcome.message.toStdString();
    EXPECT_EQ(RowTexts(sink.rows),
              QStringList({QStringLiteral("Fehler|Tabelle|only1||||fehlt"),
                           QStringLiteral("Fehler|Tabelle|orders|Feld|amount|Größe: 2|Größe: 3"),
                           QStringLiteral("Fehler|Tabelle|orders|Feld|name|Größe: 50|Größe: 60"),
                           QStringLiteral("Fehler|Tabelle|orders|Index|ix_name|Options: eindeutige "
                                          "Werte;|Options: ")}));
}

// Without parameters a procedure logs only its own line in each pass. The index 3 maximum stays 0,
// where the test at 185 recorded 2 for two parameters.
TEST(CompareEnginePg, ProcedureWithoutParametersWritesOnlyItsFirstLine) {
    const char* schema = "CREATE PROCEDURE q() LANGUAGE sql AS $$ $$;";
    PgTestDatabase db1(schema);
    PgTestDatabase db2(schema);
    RecordingSink sink;
    RunEngine(db1, db2, ProceduresOnly(), sink);
    const QStringList messages = sink.messages();
    EXPECT_EQ(messages.mid(messages.indexOf(QStringLiteral("Vergleich starten"))),
              QStringList({QStringLiteral("Vergleich starten"),
                           QStringLiteral("Vergleich Proceduren (1 - 2) starten"),
                           QStringLiteral("Vergleiche Procedure q (1)"),
                           QStringLiteral("Vergleich Proceduren (2 - 1) starten"),
                           QStringLiteral("Vergleiche Procedure q (2)"),
                           QStringLiteral("Vergleich beenden")}));
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_EQ(sink.maximum[3], 0);
}

// DB 1 holds t in the default schema and again in schema x, so DB 1's pass steps through t twice
// and compares its fields twice. DB 2's single t is visited once, and no row results because all
// three tables have the same column.
TEST(CompareEnginePg, TableNameListedTwiceIsComparedTwice) {
    PgTestDatabase db1(
        "CREATE TABLE t (a integer); CREATE SCHEMA x; CREATE TABLE x.t (a integer);");
    PgTestDatabase db2("CREATE TABLE t (a integer);");
    RecordingSink sink;
    CompareOptions options;
    options.CheckProcedures = false;
    RunEngine(db1, db2, options, sink);
    EXPECT_EQ(sink.objectStepsPerPass, (std::vector<int>{2, 1}));
    EXPECT_EQ(sink.messages().count(QStringLiteral("Vergleiche Felder (1) in Tabelle t")), 2);
    EXPECT_EQ(sink.messages().count(QStringLiteral("Vergleiche Felder (2) in Tabelle t")), 1);
    EXPECT_TRUE(sink.rows.empty());
}

namespace {

// A login role of the cluster for one test, dropped again with the object.
class PgTestRole {
public:
    // The role is dropped first, so a role of the same name left behind by an aborted run does not
    // make CREATE ROLE fail.
    explicit PgTestRole(const QString& name) : m_name(name) {
        skm::test::RunPgSql("postgres", QStringLiteral("DROP ROLE IF EXISTS %1").arg(name));
        skm::test::RunPgSql("postgres", QStringLiteral("CREATE ROLE %1 LOGIN").arg(name));
    }
    // Dropped when the object goes out of scope, which is after the engines in the test that
    // creates it.
    ~PgTestRole() {
        skm::test::RunPgSql("postgres", QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_name));
    }
    // Only the user in the database's connection string is swapped. This needs the text "User
    // ID=postgres" to appear exactly so; otherwise replace() changes nothing.
    QString connectionString(const PgTestDatabase& db) const {
        return db.connectionString().replace(QStringLiteral("User ID=postgres"),
                                             QStringLiteral("User ID=") + m_name);
    }

private:
    QString m_name;
};

} // namespace

// The role is not a superuser, so after the REVOKE it cannot read pg_index. Fields are compared
// before indexes, so the size difference of name is reported before the run fails.
TEST(CompareEnginePg, UnreadableIndexCatalogueEndsTheRunAfterTheFields) {
    // The index catalogue is closed to the compare's role in both scratch databases.
    const QString schema =
        QStringLiteral("CREATE TABLE t (id integer PRIMARY KEY, name varchar(%1));"
                       "REVOKE SELECT ON pg_catalog.pg_index FROM PUBLIC;");
    PgTestDatabase db1(schema.arg(20));
    PgTestDatabase db2(schema.arg(30));
    // The role is created after both databases; they are built as the default user.
    const PgTestRole role(QStringLiteral("skm_no_index_reader"));
    RecordingSink sink;
    CompareOptions options;
    options.CheckProcedures = false;
    // Both sides connect as the restricted role through its rewritten connection strings.
    CompareEngine engine({role.connectionString(db1), QStringLiteral("PG 1")},
                         {role.connectionString(db2), QStringLiteral("PG 2")}, options, sink);
    const CompareOutcome outcome = engine.RunCompare();

    // The fields were read and compared; the index comparison failed and ended the run.
    EXPECT_EQ(RowTexts(sink.rows),
              QStringList({QStringLiteral("Fehler|Tabelle|t|Feld|name|Größe: 20|Größe: 30")}));
    EXPECT_EQ(outcome.status, CompareOutcome::Status::Failed);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("pg_index")))
        << outcome.message.toStdString();
    // The failure shows up only in the outcome message, and no "Fehler beim öffnen" message is
    // logged.
    EXPECT_TRUE(sink.messages().filter(QStringLiteral("Fehler beim öffnen")).isEmpty());

    // Without the index comparison the same role compares cleanly.
    RecordingSink fieldsOnly;
    // The same options object is reused with index checks off, so the second run reads only fields
    // and finishes with the one row for name.
    options.CheckIndizes = false;
    CompareEngine again({role.connectionString(db1), QStringLiteral("PG 1")},
                        {role.connectionString(db2), QStringLiteral("PG 2")}, options, fieldsOnly);
    EXPECT_EQ(again.RunCompare().status, CompareOutcome::Status::Finished);
    EXPECT_EQ(fieldsOnly.rows.size(), 1u);
}

// Tables a, b and c are compared in that order. While the fields of b are compared in DB 1's pass,
// the callback ends every session of DB 2. The timeout of 10000 ms makes pg_terminate_backend wait
// until the session has ended, so the next read on DB 2 meets the closed session.
TEST(CompareEnginePg, LostConnectionIsNotReopenedSilently) {
    const char* schema = "CREATE TABLE a (x integer); CREATE TABLE b (x integer);"
                         "CREATE TABLE c (x integer);";
    PgTestDatabase db1(schema);
    PgTestDatabase db2(schema);
    RecordingSink sink;
    sink.onLogMessage = [&](const QString& message) {
        // The server ends DB 2's session; the call returns when it has ended.
        if (message == QStringLiteral("Vergleiche Felder (1) in Tabelle b"))
            skm::test::RunPgSql("postgres",
                                QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM "
                                               "pg_stat_activity WHERE datname = '%1'")
                                    .arg(db2.name()));
    };
    // Procedures and indexes are off, so fields are the only reads per table.
    CompareOptions options;
    options.CheckProcedures = false;
    options.CheckIndizes = false;
    const CompareOutcome outcome = RunEngine(db1, db2, options, sink);

    // The loss ends the run once, with the server's message; no table after it is tried, and
    // none is read from a second session.
    EXPECT_EQ(outcome.status, CompareOutcome::Status::Failed);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("terminating connection")))
        << outcome.message.toStdString();
    EXPECT_FALSE(sink.messages().join(u'\n').contains(QStringLiteral("Tabelle c")))
        << sink.messages().join(u'\n').toStdString();
    EXPECT_FALSE(sink.messages().join(u'\n').contains(QStringLiteral("Fehler beim öffnen")));
    // The schemas are identical, so no difference row is expected even for a, which was compared
    // before the loss.
    EXPECT_TRUE(sink.rows.empty());
}

// Both databases hold three overloads of f created in opposite orders. The test expects no rows
// and six log lines that start with "Vergleiche Procedure f;": three overloads in each of the two
// passes. Any overload paired by creation order would differ in its argument types and add rows.
TEST(CompareEnginePg, OverloadsMeetByTheirArgumentTypesNotByCreationOrder) {
    // The same three overloads, created in opposite orders: their object ids run the other way.
    const QStringList overloads = {
        QStringLiteral("CREATE FUNCTION f(a text) RETURNS text LANGUAGE sql AS 'SELECT a';"),
        QStringLiteral("CREATE FUNCTION f(a integer, b varchar(5)) RETURNS integer LANGUAGE sql "
                       "AS 'SELECT a';"),
        QStringLiteral("CREATE FUNCTION f(a bigint) RETURNS bigint LANGUAGE sql AS 'SELECT a';"),
    };
    PgTestDatabase db1(overloads.join(QString()));
    // The same statements in reverse order.
    PgTestDatabase db2(QStringList(overloads.rbegin(), overloads.rend()).join(QString()));
    RecordingSink sink;
    const CompareOutcome outcome = RunEngine(db1, db2, ProceduresOnly(), sink);
    ASSERT_EQ(outcome.status, CompareOutcome::Status::Finished) << outcome.message.toStdString();
    EXPECT_EQ(RowTexts(sink.rows), QStringList());
    EXPECT_EQ(sink.messages().filter(QStringLiteral("Vergleiche Procedure f;")).size(), 6);
}

// The copy is made by CopyPgDatabase and compared with all default checks. Four routines are named
// g, three functions and one procedure, so with two passes eight log lines are expected.
TEST(CompareEnginePg, DumpRestoredCopyWithOverloadsComparesEqual) {
    PgTestDatabase original(QStringLiteral(
        "CREATE FUNCTION g(x uuid) RETURNS void LANGUAGE sql AS '';"
        "CREATE FUNCTION g(x date, y numeric(9,2)) RETURNS date LANGUAGE sql AS 'SELECT x';"
        "CREATE FUNCTION g() RETURNS integer LANGUAGE sql AS 'SELECT 1';"
        "CREATE PROCEDURE g(x integer, INOUT y text) LANGUAGE sql AS 'SELECT 1';"
        "CREATE TABLE t (id integer PRIMARY KEY, v varchar(9));"));
    PgTestDatabase copy;
    skm::test::CopyPgDatabase(original, copy);
    RecordingSink sink;
    const CompareOutcome outcome = RunEngine(original, copy, CompareOptions(), sink);
    ASSERT_EQ(outcome.status, CompareOutcome::Status::Finished) << outcome.message.toStdString();
    EXPECT_EQ(RowTexts(sink.rows), QStringList());
    EXPECT_TRUE(outcome.notCompared.isEmpty());
    EXPECT_EQ(sink.messages().filter(QStringLiteral("Vergleiche Procedure g;")).size(), 8);
}

// Columns whose types have no counterpart are compared by their type names. The cases cover
// arrays, enums, domains, interval and inet. bit lengths show up as a size difference, and bit
// against bit varying shows up as a type difference in descriptive text.
TEST(CompareEnginePg, TypesWithoutACounterpartDifferByTheirNames) {
    struct Case {
        const char* type1;
        const char* type2;
        const char* row; // cells 5 and 6, joined by "|"; empty for no row
    };
    const std::vector<Case> cases = {
        {"integer[]", "text[]", "Typ: integer[]|Typ: text[]"},
        {"integer[]", "integer[]", ""},
        {"mood", "colour", "Typ: mood|Typ: colour"},
        {"interval", "inet", "Typ: interval|Typ: inet"},
        {"interval", "interval", ""},
        {"bit(3)", "bit(4)", "Größe: 3|Größe: 4"},
        {"bit varying(3)", "bit(3)",
         "Typ: Variable Anzahl von Bytes (binäre Speicherung)|Typ: Feste Anzahl von Bytes (binäre "
         "Speicherung)"},
        {"int_list", "text_list", "Typ: int_list|Typ: text_list"},
    };
    // Both enums and both domains exist in every database, so each case can use any of them on
    // either side.
    const QString types =
        QStringLiteral("CREATE TYPE mood AS ENUM ('sad'); CREATE TYPE colour AS ENUM ('red');"
                       "CREATE DOMAIN int_list AS integer[]; CREATE DOMAIN text_list AS text[];");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type1) + " / " + c.type2);
        // Each case gets fresh databases whose table t has the one column c of the case's type.
        PgTestDatabase db1(types + QStringLiteral("CREATE TABLE t (c %1);").arg(c.type1));
        PgTestDatabase db2(types + QStringLiteral("CREATE TABLE t (c %1);").arg(c.type2));
        RecordingSink sink;
        CompareOptions options;
        // Procedures are off, so the column c is the only possible source of rows.
        options.CheckProcedures = false;
        RunEngine(db1, db2, options, sink);
        // An empty row string means the two types should compare equal and give no row.
        const QString row = QString::fromUtf8(c.row);
        EXPECT_EQ(RowTexts(sink.rows),
                  row.isEmpty() ? QStringList()
                                : QStringList{QStringLiteral("Fehler|Tabelle|t|Feld|c|") + row});
    }
}

// Table, field and function names differ only in the case of umlauts and still meet. The parameter
// names in the first test, "Äb" and "äb", stay apart instead. The expected rows carry DB 1's
// spelling of the names.
TEST(CompareEnginePg, NamesDifferingInTheCaseOfUmlautsMeetInBothDirections) {
    PgTestDatabase db1("CREATE TABLE \"ÄÖÜ\" (x integer, \"Äpfel\" varchar(5));"
                       "CREATE FUNCTION \"Prüfe\"(a integer) RETURNS void LANGUAGE sql AS '';");
    PgTestDatabase db2("CREATE TABLE \"äöü\" (x integer, \"äpfel\" varchar(6));"
                       "CREATE FUNCTION \"PRÜFE\"(a bigint) RETURNS void LANGUAGE sql AS '';");
    RecordingSink sink;
    // All default checks run, so tables and procedures are both compared.
    const CompareOutcome outcome = RunEngine(db1, db2, CompareOptions(), sink);
    EXPECT_EQ(outcome.status, CompareOutcome::Status::Finished) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.notCompared.isEmpty());
    EXPECT_EQ(RowTexts(sink.rows),
              QStringList({QStringLiteral("Fehler|Tabelle|ÄÖÜ|Feld|Äpfel|Größe: 5|Größe: 6"),
                           QStringLiteral("Fehler|Procedure|Prüfe|Parameter|a|Typ: "
                                          "32-Bit-Integer-Feld|Typ: Large Integer-Feld")}));
}

// One DDL script run on SQLite and on PostgreSQL: a table of the common types compares equal.
TEST(CompareEnginePg, OneScriptOnSqliteAndPostgresComparesEqual) {
    // 43 columns cover SQLite and PostgreSQL spellings of the common types. The indexes include a
    // two-column index, a unique index and an expression index.
    const QString script = QStringLiteral(R"(
        CREATE TABLE common_types (
            c_smallint SMALLINT, c_int2 INT2, c_integer INTEGER, c_int INT, c_int4 INT4,
            c_bigint BIGINT, c_int8 INT8, c_real REAL, c_double DOUBLE PRECISION, c_float FLOAT,
            c_float4 FLOAT4, c_float8 FLOAT8, c_numeric NUMERIC(12,2), c_decimal DECIMAL(10,3),
            c_dec DEC(5,1), c_numeric_free NUMERIC, c_char CHAR(10), c_character CHARACTER(3),
            c_char_one CHAR, c_varchar VARCHAR(50), c_char_varying CHARACTER VARYING(40),
            c_short_varying CHAR VARYING(30), c_varchar_free VARCHAR, c_text TEXT, c_bool BOOL,
            c_boolean BOOLEAN, c_date DATE, c_time TIME, c_timetz TIME WITH TIME ZONE,
            c_timestamp TIMESTAMP, c_timestamp_plain TIMESTAMP WITHOUT TIME ZONE,
            c_timestamp_zone TIMESTAMP WITH TIME ZONE, c_timestamptz TIMESTAMPTZ,
            c_timestamp3 TIMESTAMP(3), c_bytea BYTEA, c_uuid UUID, c_json JSON, c_jsonb JSONB,
            c_xml XML, c_bit BIT(8), c_bit_varying BIT VARYING(16), c_interval INTERVAL,
            c_inet INET
        );
        CREATE INDEX ix_common ON common_types (c_varchar, c_int);
        CREATE UNIQUE INDEX ux_common ON common_types (c_uuid);
        CREATE INDEX ix_lower ON common_types (lower(c_text));
    )");
    // The same script text creates both databases; SQLite is side 1.
    skm::test::SqliteTestDatabase sqlite(script);
    PgTestDatabase postgres(script);
    RecordingSink sink;
    CompareEngine engine({sqlite.connectionString(), QStringLiteral("SQLite")},
                         {postgres.connectionString(), QStringLiteral("PG")}, CompareOptions(),
                         sink);
    const CompareOutcome outcome = engine.RunCompare();
    ASSERT_EQ(outcome.status, CompareOutcome::Status::Finished) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.notCompared.isEmpty());
    EXPECT_EQ(RowTexts(sink.rows), QStringList());
    // The trailing space in "Vergleiche Feld " excludes the "Vergleiche Felder" lines, so each of
    // the 43 columns is counted once per pass.
    EXPECT_EQ(sink.messages().filter(QStringLiteral("Vergleiche Feld ")).size(), 2 * 43);
}
