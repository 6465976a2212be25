/*
 * Runs CompareEngine end to end against pairs of SQLite test databases and checks what it hands to
 * a RecordingSink: result rows, log messages, milestones, progress maxima and positions, and the
 * returned CompareOutcome. Each test builds two schemas, runs one compare through RunEngine, and
 * reads the sink only after RunCompare has returned. The sink's events list keeps log lines, rows,
 * errors and status changes in one sequence, so several tests check the order of steps, not just
 * their presence. One test calls CompareParameters directly through a CompareReporter instead of
 * the engine.
 */
#include "compare/compareengine.h"
#include "compare/comparereporter.h"
#include "compare/comparestep.h"
#include "compare/parametercomparison.h"
#include "gtestprinters.h"
#include "recordingsink.h"
#include "schema/procedureobject.h"
#include "sqlitetestdatabase.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace skm;
using skm::test::RecordingSink;
using skm::test::SqliteTestDatabase;

namespace {

// Side titles passed with the connection strings; they reappear in the "headers" milestone, in the
// log header and in Caption, which also prefixes the failure lines written for objects that cannot
// be read.
const QString Title1 = QStringLiteral("DB Eins");
const QString Title2 = QStringLiteral("DB Zwei");
const QString Caption = QStringLiteral("Vergleich DB Eins mit DB Zwei");

// A result row as its seven cells joined by "|".
QStringList RowTexts(const std::vector<ResultRow>& rows) {
    // Empty cells stay as empty fields, so "Fehler|Tabelle|A||||fehlt" is seven cells with cells 4
    // to 6 empty; a row's shape shows which side is missing.
    QStringList result;
    for (const ResultRow& row : rows)
        result.append(QStringList(row.cells.begin(), row.cells.end()).join(u'|'));
    return result;
}

// The literals are UTF-8, so fromUtf8 is needed for expectations such as "Größe" to compare equal
// to the engine's QStrings.
QStringList Texts(std::initializer_list<const char*> texts) {
    QStringList result;
    for (const char* text : texts)
        result.append(QString::fromUtf8(text));
    return result;
}

// One engine per call: it gets each side's connection string and title plus the options, and
// writes everything into the sink before RunCompare returns the outcome.
CompareOutcome RunEngine(const QString& connectionString1, const QString& connectionString2,
                         const CompareOptions& options, RecordingSink& sink) {
    CompareEngine engine({connectionString1, Title1}, {connectionString2, Title2}, options, sink);
    return engine.RunCompare();
}

CompareOutcome RunEngine(const SqliteTestDatabase& db1, const SqliteTestDatabase& db2,
                         const CompareOptions& options, RecordingSink& sink) {
    return RunEngine(db1.connectionString(), db2.connectionString(), options, sink);
}

// Procedures are turned off so only the two table passes run; CheckTables keeps its default, and
// callers expect table rows from it.
CompareOptions TablesOnly(bool fields, bool indexes) {
    CompareOptions options;
    options.CheckFields = fields;
    options.CheckIndizes = indexes;
    options.CheckProcedures = false;
    return options;
}

// The log lines written before the passes, for two connection strings as shown.
QStringList HeaderMessages(const QString& shown1, const QString& shown2) {
    // Both separators are 47 characters: dashes under each "Verbindung" line, and one line of '='
    // after the second connection. Title and connection text are indented by three spaces, with an
    // empty line between the two connections.
    const QString dashes(47, u'-');
    return {QStringLiteral("Verbindungsdaten schreiben"),
            QStringLiteral("Verbindung 1:"),
            dashes,
            QStringLiteral("   ") + Title1,
            QStringLiteral("   ") + shown1,
            QString(),
            QStringLiteral("Verbindung 2:"),
            dashes,
            QStringLiteral("   ") + Title2,
            QStringLiteral("   ") + shown2,
            QString(47, u'='),
            QStringLiteral("Vergleich starten")};
}

// One table-driven case: two schemas and the rows expected, each without a common prefix.
struct SchemaCase {
    // Schema text for the first and second database; rows lists the expected rows without
    // rowPrefix, and an empty list means the pair must give no row at all.
    QString schema1;
    QString schema2;
    std::vector<const char*> rows;
};

// Each case gets fresh databases and a fresh sink, so rows of one case cannot leak into the next.
// The trace names both schemas, which is the only way to tell which case failed. Example: prefix
// "Fehler|Tabelle|t|Feld|" plus "c|Größe: 50|Größe: 60" is the whole expected row.
void ExpectRowsForEachCase(const std::vector<SchemaCase>& cases, const CompareOptions& options,
                           const QString& rowPrefix) {
    for (const SchemaCase& c : cases) {
        SCOPED_TRACE(QString(c.schema1 + QStringLiteral(" / ") + c.schema2).toStdString());
        SqliteTestDatabase db1(c.schema1);
        SqliteTestDatabase db2(c.schema2);
        RecordingSink sink;
        RunEngine(db1, db2, options, sink);
        QStringList expected;
        for (const char* row : c.rows)
            expected.append(rowPrefix + QString::fromUtf8(row));
        EXPECT_EQ(RowTexts(sink.rows), expected);
    }
}

} // namespace

TEST(CompareEngine, TablesInBothDirectionsWithRowsAndLogInOrder) {
    // A is only in db1, C only in db2, B differs in the size of b1 and gains b2, and Orders/ORDERS
    // differ only by case, so they are compared as one table.
    SqliteTestDatabase db1(R"(
        CREATE TABLE A (x INTEGER);
        CREATE TABLE B (id INTEGER, b1 VARCHAR(10));
        CREATE TABLE Orders (id INTEGER, only1 INTEGER);)");
    SqliteTestDatabase db2(R"(
        CREATE TABLE B (id INTEGER, b1 VARCHAR(20), b2 INTEGER);
        CREATE TABLE C (y INTEGER);
        CREATE TABLE ORDERS (id INTEGER, only2 INTEGER);)");
    RecordingSink sink;
    const CompareOutcome outcome = RunEngine(db1, db2, CompareOptions(), sink);

    // A normal run ends as Finished with an empty message and no cancel request.
    EXPECT_EQ(outcome.status, CompareOutcome::Status::Finished);
    EXPECT_TRUE(outcome.message.isEmpty());
    EXPECT_FALSE(outcome.cancelRequested);
    // Orders and ORDERS are one table, written as each side lists it.
    EXPECT_EQ(RowTexts(sink.rows), Texts({
                                       "Fehler|Tabelle|A||||fehlt",
                                       "Fehler|Tabelle|B|Feld|b1|Größe: 10|Größe: 20",
                                       "Fehler|Tabelle|Orders|Feld|only1||fehlt",
                                       "Fehler|Tabelle|B|Feld|b2|fehlt|",
                                       "Fehler|Tabelle|C|||fehlt|",
                                       "Fehler|Tabelle|ORDERS|Feld|only2|fehlt|",
                                   }));

    // Per shared table and pass: a "Felder" line with the pass number, one line per field of that
    // pass's side, then an "Indizes" line. A and C get no such lines because the other side lacks
    // them. Pass 2 lists side 2's fields (b2, only2). The procedure passes log only their start
    // lines, since the schemas have none.
    QStringList expected = HeaderMessages(db1.connectionString(), db2.connectionString());
    expected += Texts({
        "Vergleich Tabellen (1 - 2) starten",       "Vergleiche Felder (1) in Tabelle B",
        "Vergleiche Feld id in Tabelle B",          "Vergleiche Feld b1 in Tabelle B",
        "Vergleiche Indizes (1) in Tabelle B",      "Vergleiche Felder (1) in Tabelle Orders",
        "Vergleiche Feld id in Tabelle Orders",     "Vergleiche Feld only1 in Tabelle Orders",
        "Vergleiche Indizes (1) in Tabelle Orders", "Vergleich Tabellen (2 - 1) starten",
        "Vergleiche Felder (2) in Tabelle B",       "Vergleiche Feld id in Tabelle B",
        "Vergleiche Feld b1 in Tabelle B",          "Vergleiche Feld b2 in Tabelle B",
        "Vergleiche Indizes (2) in Tabelle B",      "Vergleiche Felder (2) in Tabelle ORDERS",
        "Vergleiche Feld id in Tabelle ORDERS",     "Vergleiche Feld only2 in Tabelle ORDERS",
        "Vergleiche Indizes (2) in Tabelle ORDERS", "Vergleich Proceduren (1 - 2) starten",
        "Vergleich Proceduren (2 - 1) starten",     "Vergleich beenden",
    });
    EXPECT_EQ(sink.messages(), expected);
    EXPECT_TRUE(sink.allLinesStamped());

    // Order of the run's frame: running on, column headers from both titles, caption, register,
    // progress shown, the information bar, progress hidden, running off.
    EXPECT_EQ(sink.milestones(),
              QStringList({QStringLiteral("running 1"), QStringLiteral("headers DB Eins|DB Zwei"),
                           QStringLiteral("caption ") + Caption, QStringLiteral("register"),
                           QStringLiteral("progress shown"), QStringLiteral("info"),
                           QStringLiteral("progress hidden"), QStringLiteral("running 0")}));
    // The information bar is filled right after its log line.
    EXPECT_EQ(sink.events.indexOf(QStringLiteral("info")),
              sink.events.indexOf(QStringLiteral("log Verbindungsdaten schreiben")) + 1);
    // Bar 1 counts passes: tables 1-2, tables 2-1, procedures 1-2, procedures 2-1 gives 4, and its
    // position reaches that maximum at the end.
    EXPECT_EQ(sink.maximum[1], 4);
    EXPECT_EQ(sink.position[1], 4);
    // Each side has three tables, so each table pass takes three object steps; the procedure
    // passes take none.
    EXPECT_EQ(sink.objectStepsPerPass, (std::vector<int>{3, 3, 0, 0}));
}

// Pairs of column definitions for one table t, with the expected cells 4 to 6. They show that only
// the NUMERIC scale is reported as a size (precision 10 against 12 gives no row), that field names
// and type names are matched without case, and that aliases such as INT8 and BIGINT or CHARACTER
// VARYING and VARCHAR count as the same type.
TEST(CompareEngine, FieldDifferences) {
    struct Case {
        const char* column1;
        const char* column2;
        std::vector<const char*> rows; // cells 4 to 6 of each row, joined by "|"
    };
    const std::vector<Case> cases = {
        {"c VARCHAR(50)", "c VARCHAR(60)", {"c|Größe: 50|Größe: 60"}},
        {"c VARCHAR(50)",
         "c NVARCHAR(50)",
         {"c|Typ: Zeichen- oder String-Feld|Typ: Wide String-Feld"}},
        // A type difference hides the size difference.
        {"c VARCHAR(50)",
         "c NVARCHAR(60)",
         {"c|Typ: Zeichen- oder String-Feld|Typ: Wide String-Feld"}},
        {"c NUMERIC(10,2)", "c NUMERIC(12,2)", {}},
        {"c NUMERIC(10,2)", "c NUMERIC(10,3)", {"c|Größe: 2|Größe: 3"}},
        {"c INTEGER", "c BIGINT", {"c|Typ: 32-Bit-Integer-Feld|Typ: Large Integer-Feld"}},
        {"Name VARCHAR(5)", "NAME VARCHAR(5)", {}},
        {"Name VARCHAR(5)", "NAME VARCHAR(6)", {"Name|Größe: 5|Größe: 6"}},
        {"a INTEGER, b TEXT", "b TEXT, a INTEGER", {}},
        {"a INTEGER, b INTEGER, c INTEGER",
         "a INTEGER, c INTEGER, d INTEGER",
         {"b||fehlt", "d|fehlt|"}},
        // Standard names and their aliases keep their lengths.
        {"c CHARACTER VARYING(50)", "c CHARACTER VARYING(60)", {"c|Größe: 50|Größe: 60"}},
        {"c VARCHAR2(50)", "c VARCHAR(60)", {"c|Größe: 50|Größe: 60"}},
        {"c NATIVE CHARACTER(50)", "c NCHAR(60)", {"c|Größe: 50|Größe: 60"}},
        {"c TEXT(50)", "c TEXT(60)", {"c|Größe: 50|Größe: 60"}},
        {"c CHARACTER VARYING(50)", "c VARCHAR(50)", {}},
        {"c INT8", "c BIGINT", {}},
        {"c BOOL", "c BOOLEAN", {}},
        {"c TIMESTAMP WITH TIME ZONE", "c TIMESTAMP(3)", {}},
        // Types without a counterpart in the type table differ by their names.
        {"c INTERVAL", "c INET", {"c|Typ: INTERVAL|Typ: INET"}},
        {"c INTERVAL", "c interval", {}},
    };
    // Each case becomes a one-table schema pair "CREATE TABLE t (...)" built from its column
    // lists.
    std::vector<SchemaCase> schemas;
    for (const Case& c : cases)
        schemas.push_back({QStringLiteral("CREATE TABLE t (%1);").arg(QString::fromUtf8(c.column1)),
                           QStringLiteral("CREATE TABLE t (%1);").arg(QString::fromUtf8(c.column2)),
                           c.rows});
    // Fields only: with indexes off, no index row can mix into the field rows being checked.
    ExpectRowsForEachCase(schemas, TablesOnly(true, false),
                          QStringLiteral("Fehler|Tabelle|t|Feld|"));
}

// Expected rows here start at cell 2, after the common "Fehler|Tabelle|" prefix. Index columns
// must match in order and spelling, index names are matched without case, uniqueness shows in the
// Options text, and two differently named indexes each count as missing on the other side.
TEST(CompareEngine, IndexDifferences) {
    // Cells 2 to 6 of each row, joined by "|".
    const std::vector<SchemaCase> cases = {
        {"CREATE TABLE t (a INT, b INT); CREATE INDEX ix_ab ON t (a, b);",
         "CREATE TABLE t (a INT, b INT); CREATE INDEX ix_ab ON t (b, a);",
         {"t|Index|ix_ab|Fields: a;b|Fields: b;a"}},
        // Index columns are compared exactly, field names without case.
        {"CREATE TABLE t (Name TEXT); CREATE INDEX ix_n ON t (Name);",
         "CREATE TABLE t (NAME TEXT); CREATE INDEX ix_n ON t (NAME);",
         {"t|Index|ix_n|Fields: Name|Fields: NAME"}},
        {"CREATE TABLE t (a INT); CREATE UNIQUE INDEX ix_u ON t (a);",
         "CREATE TABLE t (a INT); CREATE INDEX ix_u ON t (a);",
         {"t|Index|ix_u|Options: eindeutige Werte;|Options: "}},
        {"CREATE TABLE t (a INT); CREATE INDEX IX_A ON t (a);",
         "CREATE TABLE t (a INT); CREATE INDEX ix_a ON t (a);",
         {}},
        {"CREATE TABLE t (a INT); CREATE INDEX ix_1 ON t (a);",
         "CREATE TABLE t (a INT); CREATE INDEX ix_2 ON t (a);",
         {"t|Index|ix_1||fehlt", "t|Index|ix_2|fehlt|"}},
        // Expression keys are named by their text, without ordering and collation.
        {"CREATE TABLE t (a TEXT, b TEXT); CREATE INDEX ix_e ON t (lower(a));",
         "CREATE TABLE t (a TEXT, b TEXT); CREATE INDEX ix_e ON t (upper(b));",
         {"t|Index|ix_e|Fields: lower(a)|Fields: upper(b)"}},
        {"CREATE TABLE t (a TEXT, b TEXT); CREATE INDEX ix_e ON t (a, substr(b, 1, 2) DESC);",
         "CREATE TABLE t (a TEXT, b TEXT); CREATE INDEX ix_e ON t (a COLLATE NOCASE, "
         "substr(b, 1, 2));",
         {}},
    };
    // Default options compare fields too, but the fields are identical in every pair, so only
    // index rows can appear.
    ExpectRowsForEachCase(cases, CompareOptions(), QStringLiteral("Fehler|Tabelle|"));
}

// ix_b exists only in db2, so it can only be found while walking side 2's indexes in the second
// pass.
TEST(CompareEngine, IndexOnlyInDb2IsReportedInTheSecondVisit) {
    SqliteTestDatabase db1("CREATE TABLE t (a INT, b INT); CREATE INDEX ix_a ON t (a);");
    SqliteTestDatabase db2("CREATE TABLE t (a INT, b INT); CREATE INDEX ix_a ON t (a);"
                           "CREATE INDEX ix_b ON t (b);");
    RecordingSink sink;
    RunEngine(db1, db2, TablesOnly(false, true), sink);
    const qsizetype secondPass =
        sink.events.indexOf(QStringLiteral("log Vergleich Tabellen (2 - 1) starten"));
    const qsizetype row =
        sink.events.indexOf(QStringLiteral("row Fehler|Tabelle|t|Index|ix_b|fehlt|"));
    // indexOf returns -1 when the line is absent; asserting first keeps the ordering check from
    // passing on a missing pass line.
    ASSERT_GE(secondPass, 0);
    EXPECT_GT(row, secondPass);
    EXPECT_EQ(sink.rows.size(), 1u);
    // The index comparison is logged per index even when fields are not checked.
    EXPECT_TRUE(sink.messages().contains(QStringLiteral("Vergleich Index ix_b in Tabelle t")));
    // Without CheckFields no field is looked at.
    EXPECT_FALSE(sink.messages().contains(QStringLiteral("Vergleiche Felder (1) in Tabelle t")));
}

// The prefix "tmp" is matched at the start of a name and without case: TMP_A, tmpB, Tmp and
// tmp_only2 are skipped, while TM is too short and XTMP only contains it, so both are compared and
// reported missing.
TEST(CompareEngine, ExclusionPrefixesSkipNamesButObjectsStillAdvance) {
    SqliteTestDatabase db1("CREATE TABLE TMP_A (x INT); CREATE TABLE tmpB (x INT);"
                           "CREATE TABLE Tmp (x INT); CREATE TABLE TM (x INT);"
                           "CREATE TABLE XTMP (x INT);");
    SqliteTestDatabase db2("CREATE TABLE tmp_only2 (x INT); CREATE TABLE Z (x INT);");
    CompareOptions options = TablesOnly(true, true);
    options.ExclusionPrefixes = {QStringLiteral("tmp")};
    RecordingSink sink;
    RunEngine(db1, db2, options, sink);
    EXPECT_EQ(RowTexts(sink.rows),
              Texts({"Fehler|Tabelle|TM||||fehlt", "Fehler|Tabelle|XTMP||||fehlt",
                     "Fehler|Tabelle|Z|||fehlt|"}));
    // Skipped tables still take their object step: five for db1's tables, two for db2's. With
    // procedures off there are only two passes.
    EXPECT_EQ(sink.objectStepsPerPass, (std::vector<int>{5, 2}));
}

// Only CheckTables and CheckProcedures decide how many passes run: one of them on gives two
// passes, both off gives none.
TEST(CompareEngine, MainFlagsDecideThePassesAndSubFlagsNeedTheirParent) {
    struct Case {
        bool tables;
        bool procedures;
        int passes;
        std::vector<const char*> passLines;
    };
    const std::vector<Case> cases = {
        {false,
         true,
         2,
         {"Vergleich Proceduren (1 - 2) starten", "Vergleich Proceduren (2 - 1) starten"}},
        {true,
         false,
         2,
         {"Vergleich Tabellen (1 - 2) starten", "Vergleich Tabellen (2 - 1) starten"}},
        {false, false, 0, {}},
    };
    // Table same exists on both sides with different fields, so a table pass must log its field x.
    SqliteTestDatabase db1("CREATE TABLE a (x INT); CREATE TABLE same (x INT);");
    SqliteTestDatabase db2("CREATE TABLE b (x INT); CREATE TABLE same (y INT);");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tables << c.procedures);
        CompareOptions options;
        options.CheckTables = c.tables;
        options.CheckProcedures = c.procedures;
        // Sub-flags set while their parent is off have no effect.
        options.CheckSysTables = true;
        // CheckFields follows CheckTables, so the case with tables on also compares fields.
        options.CheckFields = c.tables;
        options.CheckIndizes = true;
        options.CheckParam = true;
        RecordingSink sink;
        RunEngine(db1, db2, options, sink);
        QStringList expected = HeaderMessages(db1.connectionString(), db2.connectionString());
        for (const char* line : c.passLines)
            expected.append(QString::fromUtf8(line));
        expected.append(QStringLiteral("Vergleich beenden"));
        // With tables on, CheckSysTables lists SQLite's own sqlite_schema as a table, and its
        // indexes are compared.
        if (c.tables) {
            // With their parent on, the sub-flags count: system tables are listed and compared.
            EXPECT_TRUE(
                sink.messages().contains(QStringLiteral("Vergleiche Feld x in Tabelle same")));
            EXPECT_TRUE(sink.messages().contains(
                QStringLiteral("Vergleiche Indizes (1) in Tabelle sqlite_schema")));
        } else {
            // With tables off, the log is just the header, the procedure pass lines if any, and
            // the end line: the sub-flags add nothing and no rows appear.
            EXPECT_EQ(sink.messages(), expected);
            EXPECT_TRUE(sink.rows.empty());
        }
        // Bar 1's maximum is the number of passes: 2 in the first two cases, 0 when both main
        // flags are off.
        EXPECT_EQ(sink.maximum[1], c.passes);
    }
}

// T1, T3 and T4 lack field b in db2; T2 matches. The sink asks for a cancel once it has logged the
// "Felder" line of T3.
TEST(CompareEngine, CancelDuringTheFieldsOfTheThirdTable) {
    const char* schema = "CREATE TABLE T1 (a INT, b INT); CREATE TABLE T2 (a INT, b INT);"
                         "CREATE TABLE T3 (a INT, b INT); CREATE TABLE T4 (a INT, b INT);";
    SqliteTestDatabase db1(schema);
    SqliteTestDatabase db2("CREATE TABLE T1 (a INT); CREATE TABLE T2 (a INT, b INT);"
                           "CREATE TABLE T3 (a INT); CREATE TABLE T4 (a INT);");
    RecordingSink sink;
    // Checked by the sink against what it has recorded so far, so the cancel takes effect at the
    // next point the engine asks.
    sink.cancelWhen = [](const RecordingSink& s) {
        return s.messages().contains(QStringLiteral("Vergleiche Felder (1) in Tabelle T3"));
    };
    const CompareOutcome outcome = RunEngine(db1, db2, CompareOptions(), sink);

    // A cancel ends as Cancelled with the user-abort message and cancelRequested set.
    EXPECT_EQ(outcome.status, CompareOutcome::Status::Cancelled);
    EXPECT_EQ(outcome.message, QStringLiteral("Vergleich durch Benutzer abgebrochen."));
    EXPECT_TRUE(outcome.cancelRequested);
    // The first field of T3 was compared; its progress step ended the run.
    EXPECT_EQ(RowTexts(sink.rows), Texts({"Fehler|Tabelle|T1|Feld|b||fehlt"}));
    // After the cancel, the engine still logs the error, the end line, hides the progress and
    // clears the running state, in that order.
    const QStringList tail = sink.events.mid(
        sink.events.indexOf(QStringLiteral("log Vergleiche Felder (1) in Tabelle T3")));
    EXPECT_EQ(tail, QStringList({QStringLiteral("log Vergleiche Felder (1) in Tabelle T3"),
                                 QStringLiteral("log Vergleiche Feld a in Tabelle T3"),
                                 QStringLiteral("error Vergleich durch Benutzer abgebrochen."),
                                 QStringLiteral("log Vergleich beenden"),
                                 QStringLiteral("progress hidden"), QStringLiteral("running 0")}));
}

// The second data source is a file next to db1 that does not exist, so db1 opens and the second
// connection fails.
TEST(CompareEngine, SecondConnectionFailingAfterTheFirstOpened) {
    SqliteTestDatabase db1("CREATE TABLE a (x INT);");
    const QString missing = db1.path() + QStringLiteral(".missing");
    RecordingSink sink;
    const CompareOutcome outcome =
        RunEngine(db1.connectionString(), QStringLiteral("Provider=SQLite;Data Source=") + missing,
                  CompareOptions(), sink);

    // A failed connection gives ConnectFailed with a non-empty message, and no log line and no row
    // are written.
    EXPECT_EQ(outcome.status, CompareOutcome::Status::ConnectFailed);
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_TRUE(sink.lines.isEmpty());
    EXPECT_TRUE(sink.rows.empty());
    // The run stops after register: the error carries the outcome's message, running is cleared,
    // and progress is never shown.
    EXPECT_EQ(
        sink.events,
        QStringList({QStringLiteral("running 1"), QStringLiteral("headers DB Eins|DB Zwei"),
                     QStringLiteral("caption ") + Caption, QStringLiteral("register"),
                     QStringLiteral("error ") + outcome.message, QStringLiteral("running 0")}));
}

// Password, PWD and PassWd are all masked. The braced value {ge;heim2} contains a semicolon and is
// still replaced as a whole by "***".
TEST(CompareEngine, PasswordsAreMaskedInTheLogAndTheConnectionInfo) {
    SqliteTestDatabase db1("CREATE TABLE a (x INT);");
    SqliteTestDatabase db2("CREATE TABLE a (x INT);");
    RecordingSink sink;
    const CompareOutcome outcome =
        RunEngine(db1.connectionString() + QStringLiteral(";Password=geheim1"),
                  db2.connectionString() + QStringLiteral(";PWD={ge;heim2};PassWd=geheim3"),
                  TablesOnly(false, false), sink);
    // Both fields and indexes are off, so the table passes log only their start lines.
    ASSERT_EQ(outcome.status, CompareOutcome::Status::Finished) << outcome.message.toStdString();

    const QString shown1 = db1.connectionString() + QStringLiteral(";Password=***");
    const QString shown2 = db2.connectionString() + QStringLiteral(";PWD=***;PassWd=***");
    QStringList expected = HeaderMessages(shown1, shown2);
    expected += Texts({"Vergleich Tabellen (1 - 2) starten", "Vergleich Tabellen (2 - 1) starten",
                       "Vergleich beenden"});
    EXPECT_EQ(sink.messages(), expected);
    // The masked texts are what the connection info receives as well, one per side.
    EXPECT_EQ(sink.connectionInfo, QStringList({shown1, shown2}));
    // No part of any password value appears in any recorded event.
    EXPECT_FALSE(sink.events.join(u'\n').contains(QStringLiteral("heim")));
}

TEST(CompareEngine, TableThatCannotBeOpenedGivesOneLogLinePerComparison) {
    // v reads from base; db2 drops base after creating v, so v cannot be opened on the second
    // side.
    SqliteTestDatabase db1("CREATE TABLE base (x INT); CREATE VIEW v AS SELECT x FROM base;");
    SqliteTestDatabase db2("CREATE TABLE base (x INT); CREATE VIEW v AS SELECT x FROM base;"
                           "DROP TABLE base; CREATE TABLE other (y INT);");
    RecordingSink sink;
    const CompareOutcome outcome = RunEngine(db1, db2, TablesOnly(true, true), sink);
    EXPECT_EQ(outcome.status, CompareOutcome::Status::Finished);

    const QString prefix = QStringLiteral("Fehler beim öffnen der Tabelle \"v\" in ") + Caption +
                           QStringLiteral("\rFehlertext: ");
    // Each failure line is the prefix, with "\r" before "Fehlertext: ", and then a non-empty error
    // text.
    const QStringList failures = sink.messages().filter(prefix);
    // Fields and indexes, in both visits.
    ASSERT_EQ(failures.size(), 4);
    for (const QString& line : failures) {
        EXPECT_TRUE(line.startsWith(prefix)) << line.toStdString();
        EXPECT_GT(line.size(), prefix.size());
    }
    // base is missing in db2 and other in db1; v gives no row, only failure lines.
    EXPECT_EQ(RowTexts(sink.rows),
              Texts({"Fehler|Tabelle|base||||fehlt", "Fehler|Tabelle|other|||fehlt|"}));
    // The run is incomplete: the view is named once, with the message of its first failure.
    ASSERT_EQ(outcome.notCompared.size(), 1);
    // The notCompared message is the error text alone, so the prefix plus it equals the first
    // failure line.
    EXPECT_EQ(outcome.notCompared[0].objectKind, QStringLiteral("Tabelle"));
    EXPECT_EQ(outcome.notCompared[0].name, QStringLiteral("v"));
    EXPECT_EQ(prefix + outcome.notCompared[0].message, failures[0]);
}

TEST(CompareEngine, FailureDuringThePassesIsPassedOnAfterTheClosingSteps) {
    // a is only in db1 and b only in db2, so each table pass would report one missing table.
    SqliteTestDatabase db1("CREATE TABLE a (x INT);");
    SqliteTestDatabase db2("CREATE TABLE b (x INT);");
    RecordingSink sink;
    // The sink fails when asked to log the start of the second table pass; that line is still
    // recorded before the failure.
    sink.failAtMessage = QStringLiteral("Vergleich Tabellen (2 - 1) starten");
    const CompareOutcome outcome = RunEngine(db1, db2, CompareOptions(), sink);

    // The failure becomes status Failed with a message naming the line, not a cancel.
    EXPECT_EQ(outcome.status, CompareOutcome::Status::Failed);
    EXPECT_EQ(outcome.message,
              QStringLiteral("Liste nicht lesbar: Vergleich Tabellen (2 - 1) starten"));
    EXPECT_FALSE(outcome.cancelRequested);
    // Only the first pass's row exists: db2's b is never reported because the failure comes at the
    // start of pass 2.
    EXPECT_EQ(RowTexts(sink.rows), Texts({"Fehler|Tabelle|a||||fehlt"}));
    // No message box: the owner shows the failure it is handed.
    EXPECT_EQ(sink.events.mid(sink.events.size() - 4),
              QStringList({QStringLiteral("log Vergleich Tabellen (2 - 1) starten"),
                           QStringLiteral("log Vergleich beenden"),
                           QStringLiteral("progress hidden"), QStringLiteral("running 0")}));
}

// A Connection built without arguments has no connection string, so reading a parameter list from
// it fails.
TEST(CompareEngine, ParameterListsThatCannotBeReadGiveOneLineEach) {
    SqliteTestDatabase db("CREATE TABLE a (x INT);");
    Connection withoutString;
    Connection sqlite(db.connectionString());
    struct Case {
        Connection* sideA;
        Connection* sideB;
        std::vector<const char*> lines;
    };
    // The expected lines keep the two spaces before the quoted name, and the two wordings tell the
    // two sides apart. A SQLite connection gives an empty list without a line, so only the side
    // without a connection string writes one.
    const std::vector<Case> cases = {
        {&withoutString,
         &withoutString,
         {"Fehler beim Aktualisieren der Parameter zur Procedure  \"p\" in Vergleich DB Eins mit "
          "DB "
          "Zwei\rFehlertext: Fehlende Connection oder ConnectionString",
          "Fehler beim refresh der Parameter zur Procedure  \"p\" in Vergleich DB Eins mit DB "
          "Zwei\rFehlertext: Fehlende Connection oder ConnectionString"}},
        // A provider that cannot describe the procedure gives no line, only an empty list.
        {&sqlite,
         &withoutString,
         {"Fehler beim refresh der Parameter zur Procedure  \"p\" in Vergleich DB Eins mit DB "
          "Zwei\rFehlertext: Fehlende Connection oder ConnectionString"}},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        // The reporter wraps the sink with the caption, which the failure lines embed.
        CompareReporter out(sink, Caption);
        ProcedureObject procedure1;
        ProcedureObject procedure2;
        // The number 1 in the step matches the "(1)" of the first logged line.
        CompareParameters(out, procedure1, procedure2,
                          CompareStep{*c.sideA, *c.sideB, QStringLiteral("p"), true, 1});
        QStringList expected{QStringLiteral("Vergleiche Procedure p (1)")};
        for (const char* line : c.lines)
            expected.append(QString::fromUtf8(line));
        EXPECT_EQ(sink.messages(), expected);
        EXPECT_TRUE(sink.rows.empty());
        // Bar 3 counts the entries compared; with no parameter read it stays at 0.
        EXPECT_EQ(sink.maximum[3], 0);
        // Both sides' failures name the procedure once; a swallowed provider failure too.
        ASSERT_EQ(out.notCompared().size(), 1);
        EXPECT_EQ(out.notCompared()[0].objectKind, QStringLiteral("Procedure"));
        EXPECT_EQ(out.notCompared()[0].name, QStringLiteral("p"));
    }
}

// Bar 3 ends at the number of indexes of the last table compared: three indexes give 3, a table
// without any gives 0, and each index is named in the log once per pass.
TEST(CompareEngine, EntriesBarCountsTheIndexesOfTheLastComparison) {
    struct Case {
        const char* schema;
        int entries;
    };
    const std::vector<Case> cases = {
        {"CREATE TABLE t (c1 INT, c2 INT, c3 INT, c4 INT, c5 INT, c6 INT, c7 INT, c8 INT, c9 INT, "
         "c10 INT); CREATE INDEX i1 ON t (c1); CREATE INDEX i2 ON t (c2); "
         "CREATE INDEX i3 ON t (c3);",
         3},
        {"CREATE TABLE t (c1 INT, c2 INT);", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        SqliteTestDatabase db1(QString::fromUtf8(c.schema));
        SqliteTestDatabase db2(QString::fromUtf8(c.schema));
        RecordingSink sink;
        // Both sides share one schema, so no row may appear in either case.
        RunEngine(db1, db2, TablesOnly(true, true), sink);
        EXPECT_TRUE(sink.rows.empty());
        EXPECT_EQ(sink.maximum[3], c.entries);
        EXPECT_EQ(sink.position[3], c.entries);
        // A table without indexes writes only the first line of the index comparison.
        EXPECT_EQ(sink.messages().filter(QStringLiteral("Vergleich Index ")).size(), 2 * c.entries);
    }
}

// Table names that differ in the case of letters beyond ASCII are the same table, in both
// directions: SQLite itself folds ASCII letters only.
TEST(CompareEngine, NamesDifferingInTheCaseOfUmlautsMeet) {
    // The names differ only in the case of umlauts, which the engine still matches, so only the
    // size of Äpfel differs.
    SqliteTestDatabase db1("CREATE TABLE \"ÄÖÜ\" (x INTEGER, \"Äpfel\" VARCHAR(5));");
    SqliteTestDatabase db2("CREATE TABLE \"äöü\" (x INTEGER, \"äpfel\" VARCHAR(6));");
    RecordingSink sink;
    const CompareOutcome outcome = RunEngine(db1, db2, CompareOptions(), sink);
    EXPECT_EQ(outcome.status, CompareOutcome::Status::Finished);
    EXPECT_TRUE(outcome.notCompared.isEmpty());
    // The row uses db1's spelling, ÄÖÜ and Äpfel, since the first pass finds the difference.
    EXPECT_EQ(RowTexts(sink.rows), Texts({"Fehler|Tabelle|ÄÖÜ|Feld|Äpfel|Größe: 5|Größe: 6"}));
}

// A WAL database that is read without its WAL content says so in the log, below its connection.
TEST(CompareEngine, WalContentLeftOutIsNamedInTheLogHeader) {
    // db1 is in WAL mode; table b is written without a checkpoint, so it exists only in the WAL
    // content.
    SqliteTestDatabase db1("PRAGMA journal_mode=WAL; CREATE TABLE a (x INTEGER);");
    skm::test::WriteWithoutCheckpoint(db1.path(), "CREATE TABLE b (y INTEGER);");
    // With the -shm file removed, the test expects the engine to read db1 without its WAL content.
    QFile::remove(db1.path() + "-shm");
    SqliteTestDatabase db2("CREATE TABLE a (x INTEGER);");
    RecordingSink sink;
    const CompareOutcome outcome = RunEngine(db1, db2, TablesOnly(true, true), sink);
    EXPECT_EQ(outcome.status, CompareOutcome::Status::Finished);
    // b would be reported missing in db2 if the WAL content had been read.
    EXPECT_TRUE(sink.rows.empty()) << "table b is in the WAL content that was not read";
    const QStringList messages = sink.messages();
    // The hint must be the line right after db1's indented connection text; value() returns an
    // empty string past the end, so a missing hint fails the check without going out of range.
    const qsizetype connection = messages.indexOf(QStringLiteral("   ") + db1.connectionString());
    ASSERT_GE(connection, 0);
    EXPECT_TRUE(messages.value(connection + 1).startsWith(QStringLiteral("   Hinweis: ")))
        << messages.value(connection + 1).toStdString();
    EXPECT_TRUE(messages.value(connection + 1).contains(QStringLiteral("WAL-Datei")));
}
