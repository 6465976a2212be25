#include "compare/compareengine.h"
#include "compare/comparereporter.h"
#include "compare/comparestep.h"
#include "compare/parametercomparison.h"
#include "gtestprinters.h"
#include "pgtestcluster.h"
#include "recordingsink.h"
#include "schema/connection.h"
#include "schema/procedureobject.h"

#include <gtest/gtest.h>

using namespace skm;
using skm::test::PgTestDatabase;
using skm::test::RecordingSink;

namespace {

const QString Caption = QStringLiteral("Vergleich PG 1 mit PG 2");

QStringList RowTexts(const std::vector<ResultRow>& rows) {
    QStringList result;
    for (const ResultRow& row : rows)
        result.append(QStringList(row.cells.begin(), row.cells.end()).join(u'|'));
    return result;
}

CompareOptions ProceduresOnly() {
    CompareOptions options;
    options.CheckTables = false;
    return options;
}

CompareOutcome RunEngine(const PgTestDatabase& db1, const PgTestDatabase& db2,
                         const CompareOptions& options, RecordingSink& sink) {
    CompareEngine engine({db1.connectionString(), QStringLiteral("PG 1")},
                         {db2.connectionString(), QStringLiteral("PG 2")}, options, sink);
    return engine.RunCompare();
}

} // namespace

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
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.arguments1) + " / " + c.arguments2);
        const QString procedure =
            QStringLiteral("CREATE PROCEDURE p(%1) LANGUAGE sql AS $$ SELECT 1 $$;");
        PgTestDatabase db1(procedure.arg(QString::fromUtf8(c.arguments1)) +
                           QStringLiteral("CREATE PROCEDURE only1() LANGUAGE sql AS $$ $$;"));
        PgTestDatabase db2(procedure.arg(QString::fromUtf8(c.arguments2)) +
                           QStringLiteral("CREATE PROCEDURE only2() LANGUAGE sql AS $$ $$;"));
        RecordingSink sink;
        const CompareOutcome outcome = RunEngine(db1, db2, ProceduresOnly(), sink);
        ASSERT_EQ(outcome.status, CompareOutcome::Status::Finished)
            << outcome.message.toStdString();

        QStringList expected{QStringLiteral("Fehler|Procedure|only1||||fehlt")};
        QStringList secondVisit{QStringLiteral("Fehler|Procedure|only2|||fehlt|")};
        for (const char* row : c.rows) {
            const QString text =
                QStringLiteral("Fehler|Procedure|p|Parameter|") + QString::fromUtf8(row);
            (text.contains(QStringLiteral("|fehlt|")) && text.endsWith(u'|') ? secondVisit
                                                                             : expected)
                .append(text);
        }
        // Rows of DB 2's pass follow those of DB 1's pass; only1 precedes p in name order.
        EXPECT_EQ(RowTexts(sink.rows), expected + secondVisit);
        EXPECT_EQ(sink.objectStepsPerPass, (std::vector<int>{2, 2}));
    }
}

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
    const QStringList messages = sink.messages();
    const QStringList passes = messages.mid(messages.indexOf(QStringLiteral("Vergleich starten")));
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
    EXPECT_EQ(sink.maximum[1], 2);
}

TEST(CompareEnginePg, SideBWithoutParametersReportsEveryParameterMissing) {
    PgTestDatabase db("CREATE PROCEDURE p(a integer, b text) LANGUAGE sql AS $$ $$;");
    Connection sideA(db.connectionString());
    Connection withoutString;
    RecordingSink sink;
    CompareReporter out(sink, Caption);
    ProcedureObject procedure1;
    ProcedureObject procedure2;
    CompareParameters(out, procedure1, procedure2,
                      CompareStep{sideA, withoutString, QStringLiteral("p"), true, 1});
    EXPECT_EQ(RowTexts(sink.rows),
              QStringList({QStringLiteral("Fehler|Procedure|p|Parameter|a||fehlt"),
                           QStringLiteral("Fehler|Procedure|p|Parameter|b||fehlt")}));
    EXPECT_EQ(sink.messages()
                  .filter(QStringLiteral("Fehler beim refresh der Parameter zur "
                                         "Procedure  \"p\" in ") +
                          Caption + QStringLiteral("\rFehlertext: "))
                  .size(),
              1);
    EXPECT_EQ(sink.maximum[3], 2);
    EXPECT_EQ(sink.position[3], 2);
}

TEST(CompareEnginePg, TablesFieldsAndIndexesOnTheServer) {
    PgTestDatabase db1("CREATE TABLE orders (id integer PRIMARY KEY, amount numeric(10,2), "
                       "name varchar(50)); CREATE UNIQUE INDEX ix_name ON orders (name);"
                       "CREATE TABLE only1 (x integer);");
    PgTestDatabase db2("CREATE TABLE \"ORDERS\" (id integer PRIMARY KEY, amount numeric(10,3), "
                       "name varchar(60)); CREATE INDEX ix_name ON \"ORDERS\" (name);");
    RecordingSink sink;
    CompareOptions options;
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
