// The opt-in comparisons beyond fields, indexes and parameters, on real SQLite databases.
#include "compare/compareengine.h"
#include "gtestprinters.h"
#include "objectcomparerun.h"
#include "recordingsink.h"
#include "sqlitetestdatabase.h"

#include <gtest/gtest.h>

using namespace skm;
using skm::test::JoinedRows;
using skm::test::OnlyObjectCheck;
using skm::test::RecordingSink;
using skm::test::RunToTheEnd;
using skm::test::SqliteTestDatabase;

namespace {

// The two databases exist only for this call. The returned sink keeps the rows and messages after
// they are gone.
RecordingSink RunSqlite(const QString& schema1, const QString& schema2,
                        const CompareOptions& options) {
    SqliteTestDatabase db1(schema1);
    SqliteTestDatabase db2(schema2);
    return RunToTheEnd(db1.connectionString(), db2.connectionString(), options);
}

// One case: the schema of DB 1 and DB 2 and the rows expected, each without "Fehler|Tabelle|".
struct ObjectCase {
    const char* name;
    // The schemas are std::string, so a case can build them by joining shared tables with its own,
    // as the with lambdas do.
    std::string schema1;
    std::string schema2;
    std::vector<const char*> rows;
};

struct FlagCases {
    // A pointer to the option member that enables the comparison, so one routine serves every
    // option, for example &CompareOptions::CheckNullable.
    bool CompareOptions::*flag;
    std::vector<ObjectCase> cases;
};

// Runs every case of one option in each mode that FieldModes gives for its flag. The rows must
// equal the expected ones in order, once the common prefix is added.
void ExpectRows(const FlagCases& flagCases) {
    for (const bool withFields : skm::test::FieldModes(flagCases.flag)) {
        for (const ObjectCase& c : flagCases.cases) {
            // The trace names the case and the mode, so a failure shows which run broke.
            SCOPED_TRACE(std::string(c.name) + (withFields ? " (read with the fields)" : ""));
            const RecordingSink sink =
                RunSqlite(QString::fromStdString(c.schema1), QString::fromStdString(c.schema2),
                          skm::test::CaseOptions(flagCases.flag, withFields));
            QStringList expected;
            for (const char* row : c.rows)
                expected.append(QStringLiteral("Fehler|Tabelle|") + QString::fromUtf8(row));
            EXPECT_EQ(skm::test::CaseRows(sink, withFields), expected);
        }
    }
}

} // namespace

TEST(ObjectCompareSqlite, Nullability) {
    // A row names the field as DB 1 spells it, C rather than c. A field present on one side only,
    // a default change and a view's columns give no nullability row.
    ExpectRows({&CompareOptions::CheckNullable,
                {
                    {"not null added",
                     "CREATE TABLE t (c INTEGER);",
                     "CREATE TABLE t (c INTEGER NOT NULL);",
                     {"t|Feld|c|Null: erlaubt|Null: nicht erlaubt"}},
                    {"not null dropped, spelt as DB 1 has it",
                     "CREATE TABLE t (C TEXT NOT NULL);",
                     "CREATE TABLE t (c TEXT);",
                     {"t|Feld|C|Null: nicht erlaubt|Null: erlaubt"}},
                    {"equal",
                     "CREATE TABLE t (c INTEGER NOT NULL, d TEXT);",
                     "CREATE TABLE t (d TEXT, c INTEGER NOT NULL);",
                     {}},
                    {"a field on one side only is no nullability row",
                     "CREATE TABLE t (a INTEGER, b INTEGER NOT NULL);",
                     "CREATE TABLE t (a INTEGER, c INTEGER NOT NULL);",
                     {}},
                    {"a default alone is no nullability row",
                     "CREATE TABLE t (c INTEGER);",
                     "CREATE TABLE t (c INTEGER DEFAULT 1);",
                     {}},
                    {"the columns of a view have no rules",
                     "CREATE TABLE s (c INTEGER NOT NULL); CREATE VIEW t AS SELECT c FROM s;",
                     "CREATE TABLE s (c INTEGER NOT NULL); CREATE TABLE t (c INTEGER NOT NULL);",
                     {}},
                }});
}

TEST(ObjectCompareSqlite, Defaults) {
    // A default is compared after its layout is normalised: blanks between tokens do not count,
    // blanks inside a quoted text do. A missing default shows as "Vorgabe: " with nothing after
    // it.
    ExpectRows({&CompareOptions::CheckDefaults,
                {
                    {"changed",
                     "CREATE TABLE t (c INTEGER DEFAULT 1);",
                     "CREATE TABLE t (c INTEGER DEFAULT 2);",
                     {"t|Feld|c|Vorgabe: 1|Vorgabe: 2"}},
                    {"dropped",
                     "CREATE TABLE t (c TEXT DEFAULT 'x');",
                     "CREATE TABLE t (c TEXT);",
                     {"t|Feld|c|Vorgabe: 'x'|Vorgabe: "}},
                    {"added",
                     "CREATE TABLE t (c TEXT);",
                     "CREATE TABLE t (c TEXT DEFAULT CURRENT_TIMESTAMP);",
                     {"t|Feld|c|Vorgabe: |Vorgabe: CURRENT_TIMESTAMP"}},
                    {"layout alone is no difference",
                     "CREATE TABLE t (c INTEGER DEFAULT (1 + 2));",
                     "CREATE TABLE t (c INTEGER DEFAULT (1+2));",
                     {}},
                    {"blanks inside a quoted text count",
                     "CREATE TABLE t (c TEXT DEFAULT 'a  b');",
                     "CREATE TABLE t (c TEXT DEFAULT 'a b');",
                     {"t|Feld|c|Vorgabe: 'a  b'|Vorgabe: 'a b'"}},
                    {"nullability alone is no default row",
                     "CREATE TABLE t (c INTEGER);",
                     "CREATE TABLE t (c INTEGER NOT NULL);",
                     {}},
                }});
}

TEST(ObjectCompareSqlite, ForeignKeys) {
    // The parent tables p and q go in front of each schema, so references have targets, and UNIQUE
    // (id, k) gives p a key for the two-field reference.
    const char* parents = "CREATE TABLE p (id INTEGER PRIMARY KEY, k INTEGER, UNIQUE (id, k));"
                          "CREATE TABLE q (id INTEGER PRIMARY KEY);";
    const auto with = [&](const char* table) { return std::string(parents) + table; };
    // A foreign key is named by its field. Rules that are not written show as NO ACTION, so
    // CASCADE on delete against SET NULL on update differs on both rules. A reference to q without
    // a field matches one to q(id).
    ExpectRows({&CompareOptions::CheckForeignKeys,
                {
                    {"only in DB 1",
                     with("CREATE TABLE t (x INTEGER REFERENCES p(id));"),
                     with("CREATE TABLE t (x INTEGER);"),
                     {"t|Fremdschlüssel|x||fehlt"}},
                    {"only in DB 2, found in the second visit",
                     with("CREATE TABLE t (x INTEGER);"),
                     with("CREATE TABLE t (x INTEGER REFERENCES p(id));"),
                     {"t|Fremdschlüssel|x|fehlt|"}},
                    {"other target",
                     with("CREATE TABLE t (x INTEGER REFERENCES p(id));"),
                     with("CREATE TABLE t (x INTEGER REFERENCES q(id));"),
                     {"t|Fremdschlüssel|x|Ziel: p(id)|Ziel: q(id)"}},
                    {"rules",
                     with("CREATE TABLE t (x INTEGER REFERENCES p(id) ON DELETE CASCADE);"),
                     with("CREATE TABLE t (x INTEGER REFERENCES p(id) ON UPDATE SET NULL);"),
                     {"t|Fremdschlüssel|x|Regeln: ON DELETE CASCADE; ON UPDATE NO ACTION|Regeln: "
                      "ON DELETE NO ACTION; ON UPDATE SET NULL"}},
                    {"two fields, equal",
                     with("CREATE TABLE t (a INT, b INT, FOREIGN KEY (a, b) REFERENCES p(id, k));"),
                     with("CREATE TABLE t (a INT, b INT, FOREIGN KEY (a, b) REFERENCES p(id, k));"),
                     {}},
                    {"the target's key written or not",
                     with("CREATE TABLE t (x INTEGER REFERENCES q);"),
                     with("CREATE TABLE t (x INTEGER REFERENCES q(id));"),
                     {}},
                }});
}

TEST(ObjectCompareSqlite, Checks) {
    // A check's expression is shown with the blanks around operators removed, c > 0 as c>0, while
    // AND keeps its blanks. A named table check goes by its name, an unnamed one by its
    // expression. A ')' in quotes and a comment after the check change nothing.
    ExpectRows({&CompareOptions::CheckChecks,
                {
                    {"column check changed",
                     "CREATE TABLE t (c INTEGER CHECK (c > 0));",
                     "CREATE TABLE t (c INTEGER CHECK (c >= 0));",
                     {"t|Prüfung|c|Ausdruck: c>0|Ausdruck: c>=0"}},
                    {"layout alone is no difference",
                     "CREATE TABLE t (c INTEGER CHECK (c > 0 AND\n c < 9));",
                     "CREATE TABLE t (c INTEGER CHECK(c>0 AND c<9));",
                     {}},
                    {"named check only in DB 1",
                     "CREATE TABLE t (c INTEGER, CONSTRAINT pos CHECK (c > 0));",
                     "CREATE TABLE t (c INTEGER);",
                     {"t|Prüfung|pos||fehlt"}},
                    {"unnamed table check named by its expression",
                     "CREATE TABLE t (c INTEGER);",
                     "CREATE TABLE t (c INTEGER, CHECK (c < 10));",
                     {"t|Prüfung|c<10|fehlt|"}},
                    {"quotes, comments and parentheses inside",
                     "CREATE TABLE t (c TEXT CHECK (c <> ')' AND length(c) > 1) -- (\n);",
                     "CREATE TABLE t (c TEXT CHECK (c <> ')' AND length(c) > 2));",
                     {"t|Prüfung|c|Ausdruck: c<>')' AND length(c)>1|Ausdruck: c<>')' AND "
                      "length(c)>2"}},
                }});
}

TEST(ObjectCompareSqlite, Triggers) {
    // Both tables exist on each side; a case only adds or leaves out the trigger tr on t.
    const char* table = "CREATE TABLE t (a INT); CREATE TABLE log (a INT);";
    const auto with = [&](const char* trigger) { return std::string(table) + trigger; };
    // A changed body shows as an ellipsis and the body with layout blanks removed. Trigger names
    // match in any case, and layout alone gives no row.
    ExpectRows(
        {&CompareOptions::CheckTriggers,
         {
             {"only in DB 1",
              with("CREATE TRIGGER tr AFTER INSERT ON t BEGIN INSERT INTO log VALUES (1); END;"),
              with(""),
              {"t|Trigger|tr||fehlt"}},
             {"only in DB 2",
              with(""),
              with("CREATE TRIGGER tr AFTER INSERT ON t BEGIN INSERT INTO log VALUES (1); END;"),
              {"t|Trigger|tr|fehlt|"}},
             {"body changed",
              with("CREATE TRIGGER tr AFTER INSERT ON t BEGIN INSERT INTO log VALUES (1); END;"),
              with("CREATE TRIGGER tr AFTER INSERT ON t BEGIN INSERT INTO log VALUES (2); END;"),
              {"t|Trigger|tr|Definition: …INSERT INTO log VALUES(1);END|"
               "Definition: …INSERT INTO log VALUES(2);END"}},
             {"name in other case and other layout",
              with("CREATE TRIGGER tr AFTER INSERT ON t BEGIN INSERT INTO log VALUES (1); END;"),
              with(
                  "CREATE TRIGGER TR AFTER INSERT ON t\nBEGIN\n  INSERT INTO log VALUES(1);\nEND;"),
              {}},
         }});
}

TEST(ObjectCompareSqlite, TableOrView) {
    // Only a table on one side and a view on the other gives an Art row; the view named v and V
    // counts as the same object.
    ExpectRows({&CompareOptions::CheckKinds,
                {
                    {"table became a view",
                     "CREATE TABLE b (a INT); CREATE TABLE v (a INT);",
                     "CREATE TABLE b (a INT); CREATE VIEW v AS SELECT a FROM b;",
                     {"v|Art||Art: Tabelle|Art: Sicht"}},
                    {"view in both",
                     "CREATE TABLE b (a INT); CREATE VIEW v AS SELECT a FROM b;",
                     "CREATE TABLE b (a INT); CREATE VIEW V AS SELECT a FROM b;",
                     {}},
                }});
}

// SQLite knows no sequences, types or routines: read as empty on both sides, never a row.
TEST(ObjectCompareSqlite, AllObjectsKeepTheRowsOfTheOtherOptionsAndAddTheirOwn) {
    // Against schema1, schema2 widens name, adds NOT NULL to id and a default to name, drops x's
    // reference and the index ix, and adds table extra.
    const QString schema1 =
        QStringLiteral("CREATE TABLE p (id INTEGER PRIMARY KEY);"
                       "CREATE TABLE t (id INTEGER, name VARCHAR(10), x INTEGER REFERENCES p(id));"
                       "CREATE INDEX ix ON t (name);");
    const QString schema2 = QStringLiteral(
        "CREATE TABLE p (id INTEGER PRIMARY KEY);"
        "CREATE TABLE t (id INTEGER NOT NULL, name VARCHAR(20) DEFAULT 'n', x INTEGER);"
        "CREATE TABLE extra (a INT);");
    // With default options, only the size change, the missing index and the missing table are
    // reported.
    const RecordingSink plain = RunSqlite(schema1, schema2, CompareOptions());
    CompareOptions all;
    // Setting the member each listed check points to turns on every object comparison at once.
    for (const ObjectCheck& check : ObjectChecks())
        all.*check.flag = true;
    const RecordingSink with = RunSqlite(schema1, schema2, all);
    const QStringList expectedPlain = {
        "Fehler|Tabelle|t|Feld|name|Größe: 10|Größe: 20",
        "Fehler|Tabelle|t|Index|ix||fehlt",
        "Fehler|Tabelle|extra|||fehlt|",
    };
    EXPECT_EQ(JoinedRows(plain.rows), expectedPlain);
    // The new rows of a table follow its field and index rows.
    EXPECT_EQ(JoinedRows(with.rows),
              (QStringList{
                  "Fehler|Tabelle|t|Feld|name|Größe: 10|Größe: 20",
                  "Fehler|Tabelle|t|Index|ix||fehlt",
                  "Fehler|Tabelle|t|Feld|id|Null: erlaubt|Null: nicht erlaubt",
                  "Fehler|Tabelle|t|Feld|name|Vorgabe: |Vorgabe: 'n'",
                  "Fehler|Tabelle|t|Fremdschlüssel|x||fehlt",
                  "Fehler|Tabelle|extra|||fehlt|",
              }));
    // A log line per comparison, and one per new pass; without the options none of them.
    for (const char* line :
         {"Vergleiche Feldeigenschaften (1) in Tabelle t",
          "Vergleiche Fremdschlüssel (1) in Tabelle t", "Vergleiche Prüfungen (2) in Tabelle t",
          "Vergleiche Trigger (1) in Tabelle t", "Vergleiche Art (1) in Tabelle t",
          "Vergleich Sequenzen (1 - 2) starten", "Vergleich Typen (2 - 1) starten"}) {
        // Each log line must appear with the options on and never with them off.
        EXPECT_TRUE(with.messages().contains(QString::fromUtf8(line))) << line;
        EXPECT_FALSE(plain.messages().contains(QString::fromUtf8(line))) << line;
    }
    // The field-property pass is logged for table t under number 1 only, while checks are logged
    // under 2.
    EXPECT_FALSE(with.messages().contains(QStringLiteral("Vergleiche Feldeigenschaften (2) in "
                                                         "Tabelle t")));
    // Two passes each for tables, procedures, sequences and types.
    EXPECT_EQ(plain.maximum[1], 4);
    // With every option on, the maximum doubles from 4 to 8, and the position reaches 8 by the end
    // of the run.
    EXPECT_EQ(with.maximum[1], 8);
    EXPECT_EQ(with.position[1], 8);
}

TEST(ObjectCompareSqlite, ChecksNeedTheTablesAndDefinitionsTheProcedures) {
    CompareOptions options = OnlyObjectCheck(&CompareOptions::CheckChecks);
    // Checks are on but tables are off, and definitions are on with the other options as
    // OnlyObjectCheck leaves them.
    options.CheckTables = false;
    options.CheckDefinitions = true;
    const RecordingSink sink = RunSqlite(QStringLiteral("CREATE TABLE t (c INT CHECK (c > 0));"),
                                         QStringLiteral("CREATE TABLE t (c INT);"), options);
    // The check on c differs, yet no row appears and no message mentions Prüfungen or Definition.
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_FALSE(sink.messages().join(u'\n').contains(QStringLiteral("Prüfungen")));
    EXPECT_FALSE(sink.messages().join(u'\n').contains(QStringLiteral("Definition")));
}
