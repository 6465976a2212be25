// skemora-cli writing the program's exports: html byte for byte, xlsx and docx read back by
// python3-openpyxl and python3-docx, the format chosen by the --output file's extension.
#include "cliprocess.h"
#include "gtestprinters.h"
#include "officereader.h"
#include "schema/connectiondescription.h"
#include "sqlitetestdatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace skm::test {
namespace {

// Schema1 has three tables: kunden with name VARCHAR(50), one whose name holds markup characters,
// and nur_eins. Only kunden exists in Schema2.
const QString Schema1 = QStringLiteral(R"(
    CREATE TABLE kunden (nr INTEGER, name VARCHAR(50));
    CREATE TABLE "<b>fett" (x INTEGER);
    CREATE TABLE nur_eins (x INTEGER);)");
// In Schema2, kunden differs from Schema1 in the size of name and in the extra column plz.
const QString Schema2 = QStringLiteral(R"(
    CREATE TABLE kunden (nr INTEGER, name VARCHAR(60), plz VARCHAR(5));)");

// Each test gets two fresh SQLite databases and an empty temporary folder for its output files.
class CliExport : public ::testing::Test {
protected:
    SqliteTestDatabase m_db1{Schema1};
    SqliteTestDatabase m_db2{Schema2};
    QTemporaryDir m_dir;

    QString title1() const { return ConnectionTitle(m_db1.connectionString()); }
    QString title2() const { return ConnectionTitle(m_db2.connectionString()); }

    CliResult compare(const QStringList& extra) const {
        return RunCli(QStringList{"compare", m_db1.path(), m_db2.path()} + extra);
    }
    QString target(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    // The hand-written expected file with the two connection titles in their header cells.
    QByteArray expectedHtml() const {
        // The two placeholders are replaced by the connection titles, which depend on the
        // temporary database paths.
        QByteArray bytes =
            ReadFileBytes(QStringLiteral(SKEMORA_SOURCE_DIR "/tests/cli/data/compare.htm"));
        return bytes.replace("@TITLE1@", title1().toUtf8()).replace("@TITLE2@", title2().toUtf8());
    }

    // The header row is followed by the four differences. "fehlt" stands in the column of the
    // database that lacks the object: the two tables found only in database 1 are missing in the
    // title2 column, and plz is missing in the title1 column. The table with markup characters
    // must appear verbatim.
    QList<QStringList> expectedRows() const {
        return {{"Level", "Objekt", "Bezeichnung", "Eintrag", "Name", title1(), title2()},
                {"Fehler", "Tabelle", "kunden", "Feld", "name", "Größe: 50", "Größe: 60"},
                {"Fehler", "Tabelle", "<b>fett", "", "", "", "fehlt"},
                {"Fehler", "Tabelle", "nur_eins", "", "", "", "fehlt"},
                {"Fehler", "Tabelle", "kunden", "Feld", "plz", "fehlt", ""}};
    }
};

// Exit status 1 signals that differences were found, while the html goes to standard output.
TEST_F(CliExport, HtmlOnStandardOutputIsTheExportByteForByte) {
    const CliResult result = compare({"--format", "html"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, expectedHtml());
}

TEST_F(CliExport, XlsxAndDocxHoldEveryCell) {
    for (const char* format : {"xlsx", "docx"}) {
        // The file name carries the format's own extension, so format and extension agree.
        const QString path = target(format == QByteArray("xlsx") ? "r.xlsx" : "r.docx");
        const CliResult result = compare({"--format", format, "--output", path});
        EXPECT_EQ(result.exitCode, 1) << format << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        const QJsonObject read = ReadOfficeFile(path);
        const QList<QStringList> rows =
            format == QByteArray("xlsx") ? SheetRows(read) : DocumentTableRows(read);
        EXPECT_EQ(rows, expectedRows()) << format;
    }
}

// A database compared with itself exits with 0, yet both files still hold the header and one row
// of seven empty cells. For xlsx this is the range A1:G2, seven columns by two rows.
TEST_F(CliExport, EmptyCompareGivesTwoRowsOfSevenCells) {
    const CliResult xlsx = RunCli({"compare", m_db1.path(), m_db1.path(), "-o", target("e.xlsx")});
    EXPECT_EQ(xlsx.exitCode, 0);
    const QJsonObject workbook = ReadOfficeFile(target("e.xlsx"));
    EXPECT_EQ(workbook["sheets"][0]["dimensions"].toString(), QStringLiteral("A1:G2"));
    const CliResult docx = RunCli({"compare", m_db1.path(), m_db1.path(), "-o", target("e.docx")});
    EXPECT_EQ(docx.exitCode, 0);
    const QList<QStringList> table = DocumentTableRows(ReadOfficeFile(target("e.docx")));
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[1], QStringList(7, QString()));
}

TEST_F(CliExport, OutputExtensionChoosesTheFormat) {
    struct Case {
        const char* file;
        const char* startsWith;
    };
    // Each extension is matched to its first bytes. .htm and .HTML show the extension is read
    // without regard to case and give a UTF-8 byte order mark before the table. xlsx and docx are
    // ZIP archives starting with "PK", json starts with "{", tsv with a tab-separated header, and
    // txt with a space after "Level".
    const Case cases[] = {{"r.htm", "\xEF\xBB\xBF<table"},
                          {"r.HTML", "\xEF\xBB\xBF<table"},
                          {"r.xlsx", "PK"},
                          {"r.docx", "PK"},
                          {"r.json", "{"},
                          {"r.tsv", "Level\t"},
                          {"r.txt", "Level "}};
    for (const Case& c : cases) {
        const CliResult result = compare({"--output", target(c.file)});
        EXPECT_EQ(result.exitCode, 1) << c.file << result.err.toStdString();
        EXPECT_TRUE(ReadFileBytes(target(c.file)).startsWith(c.startsWith)) << c.file;
    }
    // The .htm file is the same export as the html written to standard output.
    EXPECT_EQ(ReadFileBytes(target("r.htm")), expectedHtml());
    // --format wins over the extension.
    EXPECT_EQ(compare({"--format", "tsv", "--output", target("t.xlsx")}).exitCode, 1);
    EXPECT_TRUE(ReadFileBytes(target("t.xlsx")).startsWith("Level\t"));
}

// The check happens before the compare, so nothing at all is written to the temporary folder,
// which the last check confirms.
TEST_F(CliExport, BinaryFormatsWithoutOutputAreRefusedBeforeTheCompare) {
    for (const char* format : {"xlsx", "docx"}) {
        const CliResult result = compare({"--format", format});
        EXPECT_EQ(result.exitCode, 2) << format;
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(SingleErrorLine(result).contains(QStringLiteral("braucht --output")));
    }
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

} // namespace
} // namespace skm::test
