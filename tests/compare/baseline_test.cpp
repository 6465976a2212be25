/*
 * Checks baseline support: MatchBaseline marks each result row accepted when a still-unused
 * baseline row equals it in every cell, counts the others as new, and lists unused baseline rows
 * as resolved. ParseBaseline reads the TSV or JSON output of earlier runs and throws SkmError
 * naming the file when the text is faulty. Compare documents store a Baseline key only for
 * compares that have one.
 */
#include "compare/baseline.h"
#include "document/comparedocument.h"
#include "gtestprinters.h"
#include "schema/skmerror.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace skm;

namespace {

// Seven cells: level and object are fixed, then table, entry, name, and the DB 1 and DB 2 values
// at indexes 5 and 6.
ResultRow Row(const char* table, const char* entry, const char* name, const char* db1,
              const char* db2) {
    return ResultRow{{QStringLiteral("Fehler"), QStringLiteral("Tabelle"), QString::fromUtf8(table),
                      QString::fromUtf8(entry), QString::fromUtf8(name), QString::fromUtf8(db1),
                      QString::fromUtf8(db2)}};
}

// kWider and kWiderStill differ only in the DB 2 cell, which value_changed uses.
const ResultRow kMissingTable = Row("lieferungen", "", "", "", "fehlt");
const ResultRow kWider = Row("kunden", "Feld", "email", "Größe: 80", "Größe: 120");
const ResultRow kIndex = Row("kunden", "Index", "ux", "Options: Eindeutig", "Options: ");
const ResultRow kWiderStill = Row("kunden", "Feld", "email", "Größe: 80", "Größe: 200");

struct MatchCase {
    const char* name;
    QList<ResultRow> rows;
    QList<ResultRow> baseline;
    std::vector<bool> accepted;
    QList<ResultRow> resolved;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const MatchCase& matchCase, std::ostream* out) {
    *out << matchCase.name;
}

// all_accepted lists the baseline in reverse order, so order plays no part. The last two cases
// show that matching counts copies: two equal rows need two equal baseline rows.
const MatchCase kMatchCases[] = {
    {"all_accepted", {kMissingTable, kWider}, {kWider, kMissingTable}, {true, true}, {}},
    {"one_new", {kMissingTable, kWider, kIndex}, {kMissingTable, kWider}, {true, true, false}, {}},
    {"one_resolved", {kWider}, {kMissingTable, kWider}, {true}, {kMissingTable}},
    // A value cell that changed is a new difference, and the accepted one is resolved.
    {"value_changed", {kWiderStill}, {kWider}, {false}, {kWider}},
    {"no_baseline_rows", {kWider}, {}, {false}, {}},
    {"no_rows", {}, {kWider}, {}, {kWider}},
    // Each baseline row accepts one row.
    {"twice_once_accepted", {kWider, kWider}, {kWider}, {true, false}, {}},
    {"once_twice_accepted", {kWider}, {kWider, kWider}, {true}, {kWider}},
};

class BaselineMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(BaselineMatchTest, MarksRowsAndListsResolvedOnes) {
    const MatchCase& c = GetParam();
    const BaselineMatch match = MatchBaseline(c.rows, c.baseline);
    EXPECT_EQ(match.accepted, c.accepted);
    EXPECT_EQ(match.resolved, c.resolved);
    // newRows must equal the number of rows not accepted, for example 1 in one_new.
    EXPECT_EQ(match.newRows, std::count(c.accepted.begin(), c.accepted.end(), false));
}

// Each case's name becomes its test name, so names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, BaselineMatchTest, ::testing::ValuesIn(kMatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BaselineFile, TsvOutputIsABaseline) {
    // The header carries the titles of that run; they play no part. A cell with an escaped TAB
    // and backslash comes back unchanged; a resolved line of an earlier run is left out.
    const QByteArray tsv = "Level\tObjekt\tBezeichnung\tEintrag\tName\tAlt\tNeu\tBaseline\n"
                           "Fehler\tTabelle\tlieferungen\t\t\t\tfehlt\takzeptiert\n"
                           "Fehler\tTabelle\tk\\tx\\\\y\tFeld\temail\tGröße: 80\tGröße: 120\tneu\n"
                           "Fehler\tTabelle\talt\t\t\t\tfehlt\terledigt\n";
    const QList<ResultRow> rows = ParseBaseline(tsv, QStringLiteral("b.tsv"));
    // The line marked "erledigt" is dropped, leaving the accepted row and the new row.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0), kMissingTable);
    // "\t" in the file turns into a TAB and "\\" into a single backslash.
    EXPECT_EQ(rows.at(1)[2], QStringLiteral("k\tx\\y"));
    EXPECT_EQ(rows.at(1)[6], QStringLiteral("Größe: 120"));
    // Seven cells, CRLF line ends.
    const QList<ResultRow> plain =
        ParseBaseline("L\tO\tB\tE\tN\t1\t2\r\nFehler\tTabelle\tlieferungen\t\t\t\tfehlt\r\n",
                      QStringLiteral("b.tsv"));
    // A file without the Baseline column and with CRLF line ends still works; the first line is
    // taken as the header and skipped.
    EXPECT_EQ(plain, QList<ResultRow>{kMissingTable});
}

TEST(BaselineFile, JsonOutputIsABaseline) {
    const QByteArray json = R"({"title1": "A", "title2": "B", "rows": [
        {"level": "Fehler", "object": "Tabelle", "name": "lieferungen", "entry": "",
         "entryName": "", "db1": "", "db2": "fehlt", "accepted": true}],
        "resolved": [{"level": "Fehler", "object": "Tabelle", "name": "x", "entry": "",
         "entryName": "", "db1": "", "db2": "fehlt"}]})";
    // Only "rows" is read; the accepted flag and the "resolved" list do not change the result.
    EXPECT_EQ(ParseBaseline(json, QStringLiteral("b.json")), QList<ResultRow>{kMissingTable});
}

struct FaultyBaseline {
    const char* name;
    QByteArray text;
    const char* expected;
};

void PrintTo(const FaultyBaseline& faulty, std::ostream* out) {
    *out << faulty.name;
}

const FaultyBaseline kFaultyBaselines[] = {
    {"empty", "  \n", "die Datei ist leer"},
    {"six_cells", "h\nFehler\tTabelle\tx\t\t\tfehlt\n", "Zeile 2 hat 6 Spalten statt 7"},
    {"broken_json", "{\"rows\": [", "kein gültiges JSON"},
    {"json_without_rows", "{\"title1\": \"A\"}", "die Liste \"rows\" fehlt"},
    {"json_cell_number", R"({"rows": [{"level": "Fehler", "object": "Tabelle", "name": 5,
       "entry": "", "entryName": "", "db1": "", "db2": "fehlt"}]})",
     "rows[0].name fehlt oder ist kein Text"},
};

class FaultyBaselineTest : public ::testing::TestWithParam<FaultyBaseline> {};

// Only the message prefix is checked; the expected text must follow the quoted path and the colon.
TEST_P(FaultyBaselineTest, IsAnErrorNamingTheFile) {
    try {
        ParseBaseline(GetParam().text, QStringLiteral("/x/b.txt"));
        FAIL() << "the faulty baseline was read";
    } catch (const SkmError& error) {
        EXPECT_TRUE(error.message().startsWith(
            QStringLiteral("Die Baseline-Datei \"/x/b.txt\" ist fehlerhaft: ") +
            QString::fromUtf8(GetParam().expected)))
            << error.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultyBaselineTest, ::testing::ValuesIn(kFaultyBaselines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BaselineFile, AFileThatCannotBeReadIsAnError) {
    QTemporaryDir dir;
    // Both a missing file and a directory in place of a file must throw.
    EXPECT_THROW(ReadBaselineFile(dir.filePath(QStringLiteral("fehlt.tsv"))), SkmError);
    EXPECT_THROW(ReadBaselineFile(dir.path()), SkmError);
}

// Compare 1 has a baseline and compare 2 has none. Compare 2 reads back empty and its section gets
// no Baseline key.
TEST(BaselineInDocument, WrittenOnlyWhenSetAndReadBack) {
    CompareDocumentContent content;
    content.connections = {{QStringLiteral("Provider=SQLite;Data Source=/a.db"), true},
                           {QStringLiteral("Provider=SQLite;Data Source=/b.db"), true}};
    content.compares = {{1, 2, CompareOptions(), QStringLiteral("akzeptiert.json")},
                        {2, 1, CompareOptions(), QString()}};
    const IniFile document = BuildCompareDocument(
        content, {QStringLiteral("SKM.1"), QStringLiteral("1"), QStringLiteral("0407"), {}});
    EXPECT_EQ(ReadDocumentCompare(document, 1).baseline, QStringLiteral("akzeptiert.json"));
    EXPECT_TRUE(ReadDocumentCompare(document, 2).baseline.isEmpty());
    EXPECT_FALSE(document.HasKey(QStringLiteral("Compare2"), QStringLiteral("Baseline")));
}

} // namespace
