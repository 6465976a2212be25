// skemora-cli on real SQLite pairs: exit statuses, the three output formats read back, options,
// output and log files, and the failures of a source that cannot be compared.
#include "cliprocess.h"
#include "gtestprinters.h"
#include "schema/connectiondescription.h"
#include "sqlitetestdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace skm::test {
namespace {

// Reads a file below SKEMORA_SOURCE_DIR as UTF-8. An open failure is only a non-fatal expectation,
// so the fixture is still built from whatever readAll gives.
QString ReadSource(const char* relativePath) {
    QFile file(QStringLiteral(SKEMORA_SOURCE_DIR "/") + QLatin1String(relativePath));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath;
    return QString::fromUtf8(file.readAll());
}

// The demo pair: the release schema, and the same schema after the fixes on the server.
class DemoPair : public ::testing::Test {
protected:
    static QString ReleaseSql() { return ReadSource("scripts/demo-data/release.sql"); }
    // Each test builds fresh databases. Production runs release.sql followed by production.sql, so
    // it differs from release only by the demo drift.
    SqliteTestDatabase m_release{ReleaseSql()};
    SqliteTestDatabase m_production{ReleaseSql() + ReadSource("scripts/demo-data/production.sql")};

    // Release is always the first source and production the second. The extra options follow the
    // two sources.
    QStringList compareArguments(const QStringList& extra) const {
        return QStringList{"compare", m_release.path(), m_production.path()} + extra;
    }

    // The seven drift rows in the order the engine reports them. The cells are level, object kind,
    // object name, entry kind, entry name, release value and production value. A missing whole
    // object leaves the entry cells empty and puts "fehlt" on the side that lacks it. The
    // OptionCase indexes refer to positions in this list, so reordering it means changing the
    // instantiations too. The list is a function-local static, built once.
    static const QList<QStringList>& ExpectedRows() {
        static const QList<QStringList> rows{
            {"Fehler", "Tabelle", "customers", "Feld", "email", "Größe: 100", "Größe: 255"},
            {"Fehler", "Tabelle", "customers", "Feld", "fax", "", "fehlt"},
            {"Fehler", "Tabelle", "products", "Index", "ux_products_sku",
             "Options: eindeutige Werte;", "Options: "},
            {"Fehler", "Tabelle", "orders", "Index", "ix_orders_customer", "Fields: customer_id",
             "Fields: customer_id;order_date"},
            {"Fehler", "Tabelle", "invoices", "Feld", "invoice_no", "Typ: 32-Bit-Integer-Feld",
             "Typ: Zeichen- oder String-Feld"},
            {"Fehler", "Tabelle", "shipments", "", "", "", "fehlt"},
            {"Fehler", "Tabelle", "v_customer_revenue", "", "", "fehlt", ""},
        };
        return rows;
    }
};

TEST_F(DemoPair, TsvAndJsonCarryEveryDriftInEngineOrder) {
    const CliResult tsv = RunCli(compareArguments({"--format", "tsv"}));
    EXPECT_EQ(tsv.exitCode, 1);
    // Run without a terminal, the program must draw no progress on standard error.
    EXPECT_TRUE(tsv.err.isEmpty()) << "no progress without a terminal: " << tsv.err.toStdString();
    QList<QStringList> lines = ParseTsv(tsv.out);
    ASSERT_FALSE(lines.isEmpty());
    const QStringList header = lines.takeFirst();
    // The two value-column titles are ConnectionTitle of each connection string, in source order.
    EXPECT_EQ(header, (QStringList{"Level", "Objekt", "Bezeichnung", "Eintrag", "Name",
                                   ConnectionTitle(m_release.connectionString()),
                                   ConnectionTitle(m_production.connectionString())}));
    EXPECT_EQ(lines, ExpectedRows());

    const CliResult json = RunCli(compareArguments({"--format", "json"}));
    EXPECT_EQ(json.exitCode, 1);
    const QJsonObject report = ParseJson(json.out);
    EXPECT_EQ(JsonRows(report), ExpectedRows());
    // The JSON row count, the differences field and both titles must all agree with the TSV run.
    EXPECT_EQ(report.value("differences").toInt(), ExpectedRows().size());
    EXPECT_EQ(report.value("title1").toString(), header.at(5));
    EXPECT_EQ(report.value("title2").toString(), header.at(6));
}

TEST_F(DemoPair, TableShowsHeaderRowsAndSummary) {
    const CliResult result = RunCli(compareArguments({}));
    EXPECT_EQ(result.exitCode, 1);
    const QStringList lines = QString::fromUtf8(result.out).split(u'\n');
    // The output needs at least two header lines, the seven rows and two summary lines.
    ASSERT_GE(lines.size(), 2 + ExpectedRows().size() + 2);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Level   Objekt")));
    // Every row starts its value columns at the same position as the header.
    const qsizetype column5 = lines.at(0).indexOf(ConnectionTitle(m_release.connectionString()));
    EXPECT_EQ(lines.at(2 + 0).indexOf(QStringLiteral("Größe: 100")), column5);
    EXPECT_EQ(lines.at(2 + 4).indexOf(QStringLiteral("Typ: 32-Bit")), column5);
    EXPECT_TRUE(lines.contains(QStringLiteral("7 Unterschiede gefunden.")));
}

struct OptionCase {
    const char* name;
    QStringList options;
    // The listed indexes pick rows from ExpectedRows in that order. An empty list means the run
    // must end with status 0.
    QList<int> expectedRows; // indexes into ExpectedRows, in order
    // The name of a key in the JSON options object that must be false; an empty string skips that
    // check.
    const char* flagOff;     // the json options flag that must be false, or ""
};

// Lets gtest print a parameter by its case name instead of its raw bytes.
void PrintTo(const OptionCase& c, std::ostream* out) {
    *out << c.name;
}

class DemoPairOptions : public DemoPair, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(DemoPairOptions, LeaveOutWhatTheOptionsSay) {
    const OptionCase& c = GetParam();
    const CliResult result = RunCli(compareArguments(c.options + QStringList{"--format", "json"}));
    // Status 1 is expected exactly when at least one row remains.
    EXPECT_EQ(result.exitCode, c.expectedRows.isEmpty() ? 0 : 1);
    const QJsonObject report = ParseJson(result.out);
    QList<QStringList> expected;
    for (const int i : c.expectedRows)
        expected.append(ExpectedRows().at(i));
    EXPECT_EQ(JsonRows(report), expected);
    const QJsonObject options = report.value("options").toObject();
    // toBool(true) makes a missing key count as true, so an absent flag fails the check as well.
    if (*c.flagOff) {
        EXPECT_FALSE(options.value(QLatin1String(c.flagOff)).toBool(true));
    }
}

// Every demo row is a table row, so --no-tables leaves nothing. --no-fields drops the Feld rows 0,
// 1 and 4, and --no-indexes drops the Index rows 2 and 3. "SHIP" and "V_" remove the shipments and
// v_customer_revenue rows, which shows that matching ignores case and that the --exclude=V_ form
// works. "Cust" and "ord" remove every row of customers and orders. A prefix longer than
// "shipments" does not match it, so all seven rows stay. The last lambda makes each case name the
// test name's suffix.
INSTANTIATE_TEST_SUITE_P(
    Cli, DemoPairOptions,
    ::testing::Values(
        OptionCase{"NoTables", {"--no-tables"}, {}, "CheckTables"},
        OptionCase{"NoFields", {"--no-fields"}, {2, 3, 5, 6}, "CheckFields"},
        OptionCase{"NoIndexes", {"--no-indexes"}, {0, 1, 4, 5, 6}, "CheckIndizes"},
        OptionCase{"NoFieldsNoIndexes", {"--no-fields", "--no-indexes"}, {5, 6}, "CheckIndizes"},
        // Prefixes match without regard to case, and each one is applied.
        OptionCase{
            "ExcludeTwoPrefixes", {"--exclude", "SHIP", "--exclude=V_"}, {0, 1, 2, 3, 4}, ""},
        OptionCase{"ExcludeTablesWithInnerRows",
                   {"--exclude", "Cust", "--exclude", "ord"},
                   {2, 4, 5, 6},
                   ""},
        OptionCase{"ExcludeLongerThanNames",
                   {"--exclude", "shipments_archive"},
                   {0, 1, 2, 3, 4, 5, 6},
                   ""},
        // SQLite has no procedures; the table rows stay.
        OptionCase{"NoProcedures", {"--no-procedures"}, {0, 1, 2, 3, 4, 5, 6}, "CheckProcedures"}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

TEST_F(DemoPair, ExcludedPrefixesAreListedInJson) {
    const CliResult result =
        RunCli(compareArguments({"--exclude", "tmp", "--exclude", "x_", "--format", "json"}));
    const QJsonArray prefixes =
        ParseJson(result.out).value("options").toObject().value("ExclusionPrefixes").toArray();
    // The prefixes are listed in the order given and with their case unchanged.
    EXPECT_EQ(prefixes, (QJsonArray{"tmp", "x_"}));
}

// The demo drift touches no nullability, default, key, check or trigger: --all-objects adds no
// row there, and the JSON names the options that were on (and only then).
TEST_F(DemoPair, AllObjectsAddNoFalseRowAndAreNamedInJson) {
    const CliResult plain = RunCli(compareArguments({"--format", "json"}));
    const CliResult all = RunCli(compareArguments({"--all-objects", "--format", "json"}));
    EXPECT_EQ(all.exitCode, 1);
    const QJsonObject plainJson = ParseJson(plain.out);
    const QJsonObject allJson = ParseJson(all.out);
    // The rows with and without --all-objects must be identical.
    EXPECT_EQ(allJson.value("rows"), plainJson.value("rows"));
    // Without the opt-in switches the CheckNullable key is absent from the options, not present as
    // false.
    EXPECT_FALSE(plainJson.value("options").toObject().contains("CheckNullable"));
    for (const char* key :
         {"CheckNullable", "CheckDefaults", "CheckForeignKeys", "CheckChecks", "CheckTriggers",
          "CheckSequences", "CheckTypes", "CheckDefinitions", "CheckKinds"})
        EXPECT_TRUE(allJson.value("options").toObject().value(QLatin1String(key)).toBool()) << key;
}

TEST(CliSqlite, OptInSwitchesReportTheirRows) {
    // The two tables differ only in the NOT NULL of c and the default of d. Neither is compared by
    // default, so the plain run ends with status 0.
    SqliteTestDatabase db1(QStringLiteral("CREATE TABLE t (c INTEGER, d TEXT DEFAULT 'a');"));
    SqliteTestDatabase db2(QStringLiteral("CREATE TABLE t (c INTEGER NOT NULL, d TEXT);"));
    const QStringList sources{"compare", db1.path(), db2.path(), "--format", "tsv"};
    EXPECT_EQ(RunCli(sources).exitCode, 0);
    const CliResult nullable = RunCli(sources + QStringList{"--nullable"});
    EXPECT_EQ(nullable.exitCode, 1);
    QList<QStringList> lines = ParseTsv(nullable.out);
    // With --nullable the output is the header plus exactly one row, for c.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], (QStringList{"Fehler", "Tabelle", "t", "Feld", "c", "Null: erlaubt",
                                     "Null: nicht erlaubt"}));
    // --no-nullable takes nullability back out of --all-objects, so the default of d is the only
    // row left. It shows the quoted literal on one side and an empty value on the other.
    lines = ParseTsv(RunCli(sources + QStringList{"--all-objects", "--no-nullable"}).out);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1],
              (QStringList{"Fehler", "Tabelle", "t", "Feld", "d", "Vorgabe: 'a'", "Vorgabe: "}));
}

TEST_F(DemoPair, OutputFileHoldsWhatStandardOutputWouldShow) {
    QTemporaryDir dir;
    const QString output = dir.filePath("result.tsv");
    const CliResult toFile = RunCli(compareArguments({"--format", "tsv", "--output", output}));
    EXPECT_EQ(toFile.exitCode, 1);
    EXPECT_TRUE(toFile.out.isEmpty());
    // The file's bytes must equal what the same run prints without --output, and standard output
    // stays empty.
    EXPECT_EQ(ReadFileBytes(output), RunCli(compareArguments({"--format", "tsv"})).out);
    // The directory may hold only the result, so the run leaves no temporary or side file next to
    // it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"result.tsv"});
}

TEST_F(DemoPair, NeverWritesOverASource) {
    const QByteArray release = ReadFileBytes(m_release.path());
    for (const char* option : {"--output", "--log"}) {
        // Pointing either --output or --log at a source is refused with status 2, and the release
        // file's bytes stay unchanged.
        const CliResult result = RunCli(compareArguments({option, m_release.path()}));
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(SingleErrorLine(result).contains(QStringLiteral("eine der Quellen")));
    }
    EXPECT_EQ(ReadFileBytes(m_release.path()), release);
}

TEST_F(DemoPair, ProgressIsDrawnOnATerminalOnly) {
    QTemporaryDir dir;
    const QString output = dir.filePath("result.tsv");
    // script(1) gives the program a terminal; everything it writes there is captured.
    QProcess terminal;
    // script -q -e -c runs the command under a pseudo-terminal, writes its typescript to /dev/null
    // and returns the command's exit status. Everything drawn on the terminal comes back through
    // readAll. The paths are placed inside single quotes in the shell command.
    terminal.start(QStringLiteral("script"),
                   {"-qec",
                    QStringLiteral("'%1' compare '%2' '%3' --format tsv --output '%4'")
                        .arg(CliProgramPath(), m_release.path(), m_production.path(), output),
                    "/dev/null"});
    ASSERT_TRUE(terminal.waitForFinished(-1));
    EXPECT_EQ(terminal.exitCode(), 1);
    const QString shown = QString::fromUtf8(terminal.readAll());
    EXPECT_TRUE(shown.contains(QStringLiteral("Tabellen (1 - 2) ["))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Proceduren (2 - 1) [")));
    // The bar is removed at the end, so the terminal is left on a clean line.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\r\033[K"))) << shown.toStdString();
    // The output file matches a run without a terminal, so no progress text reaches the result.
    EXPECT_EQ(ReadFileBytes(output), RunCli(compareArguments({"--format", "tsv"})).out);
}

TEST_F(DemoPair, QuietPrintsNothingAndKeepsTheStatus) {
    // --quiet silences both streams but keeps status 1 for the drift.
    const CliResult result = RunCli(compareArguments({"--quiet"}));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(result.err.isEmpty());
}

TEST_F(DemoPair, LogFileHoldsTheRunWithPasswordsMasked) {
    QTemporaryDir dir;
    const QString log = dir.filePath("compare.log");
    // The password is appended to the production connection string, so it reaches the log through
    // that source's connection data.
    const QString withPassword = m_production.connectionString() + ";Password=Geheim-4711";
    const CliResult result =
        RunCli({"compare", m_release.path(), withPassword, "--log", log, "--format", "tsv"});
    EXPECT_EQ(result.exitCode, 1);
    const QString text = QString::fromUtf8(ReadFileBytes(log));
    // The log must show the masked form and never the password, and standard output must not show
    // it either.
    EXPECT_FALSE(text.contains("Geheim-4711"));
    EXPECT_TRUE(text.contains(QStringLiteral("Password=***")));
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().endsWith(" : Verbindungsdaten schreiben"));
    EXPECT_TRUE(lines.last().endsWith(" : Vergleich beenden"));
    // Each log line carries a stamp of the form dd.mm.yyyy hh:mm:ss followed by " : " and the
    // step.
    EXPECT_TRUE(lines.contains(QRegularExpression(
        R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d : Vergleich Tabellen \(2 - 1\) starten$)")));
    EXPECT_FALSE(result.out.contains("Geheim-4711"));
}

TEST(CliSqlite, EqualSchemasExitWithZeroInEveryFormat) {
    const QString sql = ReadSource("scripts/demo-data/release.sql");
    const SqliteTestDatabase a(sql);
    const SqliteTestDatabase b(sql);
    const QStringList arguments{"compare", a.path(), b.path(), "--format"};

    const CliResult tsv = RunCli(arguments + QStringList{"tsv"});
    EXPECT_EQ(tsv.exitCode, 0);
    // With equal schemas the TSV output is the header line alone.
    EXPECT_EQ(ParseTsv(tsv.out).size(), 1) << "header only";

    const CliResult json = RunCli(arguments + QStringList{"json"});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_TRUE(JsonRows(ParseJson(json.out)).isEmpty());

    const CliResult table = RunCli(arguments + QStringList{"table"});
    EXPECT_EQ(table.exitCode, 0);
    // The table form ends with the no-differences summary and writes nothing to standard error.
    EXPECT_TRUE(table.out.endsWith("\nKeine Unterschiede gefunden.\n"));
    EXPECT_TRUE(table.err.isEmpty());
}

TEST(CliSqlite, NamesWithControlCharactersSurviveTsvAndJson) {
    // The name holds a tab, a backslash, a CR LF pair and ordinary text.
    const QString name = QStringLiteral("odd\tname\\with\r\nbreaks");
    const SqliteTestDatabase a(QStringLiteral("CREATE TABLE \"%1\" (id INTEGER);").arg(name));
    const SqliteTestDatabase b(QStringLiteral("CREATE TABLE other (id INTEGER);"));

    const CliResult tsv = RunCli({"compare", a.path(), b.path(), "--format", "tsv"});
    const QList<QStringList> lines = ParseTsv(tsv.out);
    // Exactly three lines means that the tab and the breaks inside the name did not split the
    // output. ParseTsv must give the name back with every character intact.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(1), (QStringList{"Fehler", "Tabelle", name, "", "", "", "fehlt"}));

    const CliResult json = RunCli({"compare", a.path(), b.path(), "--format", "json"});
    EXPECT_EQ(JsonRows(ParseJson(json.out)).value(0).value(2), name);

    const CliResult table = RunCli({"compare", a.path(), b.path()});
    // In table form the tab, CR and LF are shown as backslash escapes, while the original
    // backslash appears as a single character.
    EXPECT_TRUE(table.out.contains("odd\\tname\\with\\r\\nbreaks"));
}

TEST(CliSqlite, DataLinkFileIsASource) {
    const SqliteTestDatabase db(QStringLiteral("CREATE TABLE t (id INTEGER);"));
    QTemporaryDir dir;
    const QString udl = dir.filePath("shop.udl");
    // The data-link file uses CRLF line endings: an [oledb] header, a comment line, then the
    // connection string on its own line.
    WriteFile(udl, "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n" +
                       db.connectionString().toUtf8() + "\r\n");
    const CliResult result = RunCli({"compare", udl, db.path(), "--format", "json"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject report = ParseJson(result.out);
    // Status 0 and equal titles show that the .udl file and the plain path lead to the same
    // database.
    EXPECT_EQ(report.value("title1").toString(), report.value("title2").toString());
}

// A view that cannot be read is never a clean result: the rows that were found are printed, the
// view is named on standard error, the summary says how many objects were left out, status 2.
TEST(CliSqlite, ObjectThatCannotBeReadMakesTheCompareIncomplete) {
    // Dropping base after creating the view leaves a view whose SELECT cannot be resolved. The
    // view's name contains a line break.
    const QString broken = QStringLiteral("CREATE TABLE base (x INT);"
                                          "CREATE VIEW \"kaputt\nview\" AS SELECT x FROM base;"
                                          "DROP TABLE base;");
    const SqliteTestDatabase a(broken + QStringLiteral("CREATE TABLE t (id INTEGER, n TEXT);"));
    const SqliteTestDatabase b(broken + QStringLiteral("CREATE TABLE t (id INTEGER);"));

    const CliResult tsv = RunCli({"compare", a.path(), b.path(), "--format", "tsv"});
    EXPECT_EQ(tsv.exitCode, 2);
    // The row for column n, found before the failure, is still printed.
    EXPECT_EQ(ParseTsv(tsv.out).value(1),
              (QStringList{"Fehler", "Tabelle", "t", "Feld", "n", "", "fehlt"}));
    const CliResult table = RunCli({"compare", a.path(), b.path()});
    EXPECT_EQ(table.exitCode, 2);
    EXPECT_TRUE(table.out.endsWith(
        "\n1 Unterschied gefunden. Vergleich unvollständig: 1 Objekt nicht verglichen.\n"))
        << table.out.toStdString();
    const QStringList errors = QString::fromUtf8(table.err).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(errors.size(), 1) << table.err.toStdString();
    // The error line shows the view's line break escaped as \n. It reports the view under the
    // object kind Tabelle and carries the database's message, which mentions base.
    EXPECT_TRUE(errors[0].startsWith(
        QStringLiteral("skemora-cli: nicht verglichen: Tabelle \"kaputt\\nview\": ")))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("base"))) << errors[0].toStdString();

    // Equal schemas with the same unreadable view: no row, and still not clean.
    const SqliteTestDatabase c(broken);
    const SqliteTestDatabase d(broken);
    const CliResult json = RunCli({"compare", c.path(), d.path(), "--format", "json"});
    // With no row at all the status is still 2, because one object was not compared.
    EXPECT_EQ(json.exitCode, 2);
    const QJsonObject report = ParseJson(json.out);
    EXPECT_TRUE(JsonRows(report).isEmpty());
    const QJsonArray notCompared = report.value("notCompared").toArray();
    ASSERT_EQ(notCompared.size(), 1);
    // In JSON the name keeps its real line break.
    EXPECT_EQ(notCompared[0].toObject().value("name").toString(), QStringLiteral("kaputt\nview"));
    EXPECT_EQ(notCompared[0].toObject().value("object").toString(), QStringLiteral("Tabelle"));
}

// A name that carries line breaks and a stamp cannot forge a line of --log: names show their
// breaks escaped, and a failure line's own break starts a file line with the stamp.
TEST(CliSqlite, LogFileLinesAllStartWithTheirStamp) {
    // The view's name embeds a CR LF and text shaped like a complete log line.
    const QString forged = QStringLiteral("v\r\n24.12.2001 09:05:07 : Vergleich beenden");
    const QString schema = QStringLiteral("CREATE TABLE base (x INT);"
                                          "CREATE VIEW \"%1\" AS SELECT x FROM base;"
                                          "DROP TABLE base;")
                               .arg(forged);
    const SqliteTestDatabase a(schema);
    const SqliteTestDatabase b(schema);
    QTemporaryDir dir;
    const QString log = dir.filePath("compare.log");
    const CliResult result = RunCli({"compare", a.path(), b.path(), "--log", log});
    EXPECT_EQ(result.exitCode, 2);

    const QStringList lines =
        QString::fromUtf8(ReadFileBytes(log)).split(u'\n', Qt::SkipEmptyParts);
    const QRegularExpression stamp(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d : )");
    // Requiring more than twelve lines keeps the per-line stamp check from passing on a log that
    // is nearly empty.
    ASSERT_GT(lines.size(), 12);
    for (const QString& line : lines)
        EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
    const QString shownName = QStringLiteral("v\\r\\n24.12.2001 09:05:07 : Vergleich beenden");
    // The escaped name makes the forged text part of a longer line, so that line is found exactly
    // once.
    EXPECT_EQ(
        lines.filter(QStringLiteral(" : Vergleiche Felder (1) in Tabelle ") + shownName).size(), 1);
    // The failure line's second part: "Fehlertext: " with the stamp in front.
    const QStringList texts = lines.filter(QStringLiteral(" : Fehlertext: "));
    // Each failure's text goes on a separate stamped line. The count of such lines for this schema
    // must be four.
    EXPECT_EQ(texts.size(), 4);
    // Only the real closing line matches as a whole line, because the forged copy sits inside an
    // escaped name.
    EXPECT_EQ(
        lines
            .filter(QRegularExpression(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d : Vergleich beenden$)"))
            .size(),
        1);
}

// A WAL database in a folder that the user may not write to opens, and the folder stays as it
// was. The tests may run as root, whom permissions do not stop: then the compare runs as the
// unprivileged user "nobody" (setpriv), for whom the folder is read-only.
TEST(CliSqlite, WalDatabaseInAReadOnlyFolderOpens) {
    const SqliteTestDatabase made(
        QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (id INTEGER, name TEXT);"));
    QTemporaryDir dir;
    const QString folder = dir.filePath("nur-lesen");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + "/shop.db";
    // Only the main database file is copied into the folder that is about to be made read-only.
    ASSERT_TRUE(QFile::copy(made.path(), path));
    const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto enterable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(path, readable));
    ASSERT_TRUE(QFile::setPermissions(folder, readable | enterable));
    // The folder gets read and execute for everyone, which lets another user reach the file. The
    // outer temporary directory keeps write for its owner.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readable | enterable | QFile::WriteOwner));

    QProcess process;
    const QStringList arguments{"compare", path, path, "--format", "tsv"};
    // A root process is not stopped by permissions. It therefore runs the program as uid and gid
    // 65534 with no supplementary groups, for whom the folder is read-only.
    if (geteuid() == 0)
        process.start("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups",
                                             "--", CliProgramPath()} +
                                     arguments);
    else
        process.start(CliProgramPath(), arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Both sides are the same file, so the output is the header alone with status 0.
    EXPECT_EQ(ParseTsv(process.readAllStandardOutput()).size(), 1) << "header only";
    // The folder still holds only shop.db, so opening did not create any WAL or shared-memory
    // files beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"shop.db"});
    // Giving the owner write access back lets QTemporaryDir remove the folder and its file.
    QFile::setPermissions(folder, readable | enterable | QFile::WriteOwner);
}

// Sources that cannot be compared: exit status 2, one line, no output file, nothing created.
struct BrokenSourceCase {
    const char* name;
    const char* source; // %1 stands for a temporary folder
    // Text that must appear in the single error line.
    const char* expectedInError;
};

// Lets gtest print the case by its name.
void PrintTo(const BrokenSourceCase& c, std::ostream* out) {
    *out << c.name;
}

class BrokenSource : public ::testing::TestWithParam<BrokenSourceCase> {};

TEST_P(BrokenSource, ExitsWithTwoAndLeavesNoFile) {
    const BrokenSourceCase& c = GetParam();
    QTemporaryDir dir;
    // A text file with a .db name, for the not-a-database case.
    WriteFile(dir.filePath("notes.db"), "Einkaufsliste: Mehl, Zucker, Eier\n");
    const SqliteTestDatabase good(QStringLiteral("CREATE TABLE t (id INTEGER);"));
    const QString output = dir.filePath("result.json");
    const QString kept = dir.filePath("kept.json");
    WriteFile(kept, "{\"earlier\": true}\n");
    // The listing is taken after both files exist. Afterwards the directory must look exactly the
    // same.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    // Each case runs twice: once to an output file that does not exist and once over kept.json.
    // The first must not be created, and the second must keep its earlier content.
    for (const QString& target : {output, kept}) {
        const CliResult result =
            RunCli({"compare", good.path(), QString::fromUtf8(c.source).arg(dir.path()), "--format",
                    "json", "--output", target});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.out.isEmpty());
        const QString line = SingleErrorLine(result);
        EXPECT_TRUE(line.contains(QLatin1String(c.expectedInError))) << line.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before) << "nothing created or removed";
    EXPECT_EQ(ReadFileBytes(kept), QByteArray("{\"earlier\": true}\n"));
}

// A text file gives SQLite's "file is not a database" message. A missing file, given by connection
// string, by plain path or through a FILE NAME data link, is named in the error. An unknown
// provider is named as well, and that source has no %1 to fill.
INSTANTIATE_TEST_SUITE_P(
    Cli, BrokenSource,
    ::testing::Values(BrokenSourceCase{"NotADatabase", "%1/notes.db", "file is not a database"},
                      BrokenSourceCase{"MissingFileInConnectionString",
                                       "Provider=SQLite;Data Source=%1/missing.db", "missing.db"},
                      BrokenSourceCase{"MissingFilePath", "%1/missing.db", "missing.db"},
                      BrokenSourceCase{"UnknownProvider", "Provider=Paradox;Data Source=kunden",
                                       "Unbekannter Provider: Paradox"},
                      BrokenSourceCase{"MissingDataLinkFile", "FILE NAME=%1/gone.udl", "gone.udl"}),
    [](const ::testing::TestParamInfo<BrokenSourceCase>& info) {
        // The case name becomes the test name's suffix.
        return std::string(info.param.name);
    });

} // namespace
} // namespace skm::test
