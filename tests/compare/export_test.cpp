// The result exports (HTML, xlsx, docx) of real compares on SQLite files: HTML byte for byte
// against hand-written files, xlsx and docx read back by python3-openpyxl and python3-docx.
#include "compare/compareengine.h"
#include "compare/docxexport.h"
#include "compare/exportformat.h"
#include "compare/htmlexport.h"
#include "compare/resultsort.h"
#include "compare/xlsxexport.h"
#include "gtestprinters.h"
#include "officereader.h"
#include "recordingsink.h"
#include "schema/skmerror.h"
#include "sqlitetestdatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace skm;
using skm::test::DocumentTableRows;
using skm::test::ReadOfficeFile;
using skm::test::RecordingSink;
using skm::test::SheetRows;
using skm::test::SqliteTestDatabase;

namespace {

// Both titles go to the engine as the names of the two sides and to ResultHeader for the header
// row.
const QString Title1 = QStringLiteral("DB Eins");
const QString Title2 = QStringLiteral("DB Zwei");

// Schema1 has a table whose name holds markup, to check HTML escaping of a name from a real
// compare, and a table that Schema2 lacks. In kunden, name changes from 50 to 60 and plz exists
// only in DB 2.
const QString Schema1 = QStringLiteral(R"(
    CREATE TABLE kunden (nr INTEGER, name VARCHAR(50));
    CREATE TABLE "<b>fett" (x INTEGER);
    CREATE TABLE nur_eins (x INTEGER);)");
const QString Schema2 = QStringLiteral(R"(
    CREATE TABLE kunden (nr INTEGER, name VARCHAR(60), plz VARCHAR(5));)");

// The result table of a real compare of two schemas, rows in the engine's order.
ResultTable CompareTable(const QString& sql1, const QString& sql2) {
    const SqliteTestDatabase db1(sql1);
    const SqliteTestDatabase db2(sql2);
    CompareOptions options;
    // Indexes and procedures are left out of the compare, and every other option keeps its
    // default.
    options.CheckIndizes = false;
    options.CheckProcedures = false;
    RecordingSink sink;
    CompareEngine engine({db1.connectionString(), Title1}, {db2.connectionString(), Title2},
                         options, sink);
    // EXPECT_EQ does not stop the test, so a compare that does not finish fails here but still
    // returns whatever rows the sink collected.
    EXPECT_EQ(engine.RunCompare().status, CompareOutcome::Status::Finished);
    return MakeResultTable(ResultHeader(Title1, Title2), sink.rows);
}

ResultTable SortedBy(ResultTable table, int column) {
    std::vector<ResultRow> sorted;
    // SortedRowOrder gives row indexes in their new order. The rows are copied in that order into
    // a new vector, and only the table's rows are replaced.
    for (const int index : SortedRowOrder(table.rows, column, true))
        sorted.push_back(table.rows[static_cast<std::size_t>(index)]);
    table.rows = std::move(sorted);
    return table;
}

// A row with a CR LF inside a cell, markup characters and a CR at a cell's end.
ResultTable LineBreakTable() {
    // The CR at the end of the last cell checks that a trailing break is kept in HTML and docx,
    // while the xlsx check drops it like every other CR.
    ResultRow row{{QStringLiteral("Fehler"), QStringLiteral("Procedure"), QStringLiteral("p_x"),
                   QStringLiteral("Parameter"), QStringLiteral("a & b <>"),
                   QStringLiteral("Zeile 1\r\nZeile 2"), QStringLiteral("Ende\r")}};
    return MakeResultTable(ResultHeader(Title1, Title2), {row});
}

QByteArray ExpectedFile(const char* name) {
    // SKEMORA_EXPECTED_DIR is a string literal joined to "/" at compile time. A file that cannot
    // be opened fails the test, and the comparison then runs against empty bytes.
    QFile file(QStringLiteral(SKEMORA_EXPECTED_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QString WriteTemporary(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QLatin1String(name));
    // WriteExportFile throws SkmError when it cannot create the file, as the last test shows, so a
    // failed write ends the test.
    WriteExportFile(path, bytes);
    return path;
}

// Builds the rows a reader should find: the header first, then each row's cells. With withoutCr
// every CR is removed, so "Zeile 1\r\nZeile 2" becomes "Zeile 1\nZeile 2" and "Ende\r" becomes
// "Ende".
QList<QStringList> TableRows(const ResultTable& table, bool withoutCr) {
    QList<QStringList> rows;
    auto add = [&](const ResultRow& row) {
        QStringList cells(row.cells.begin(), row.cells.end());
        if (withoutCr)
            for (QString& cell : cells)
                cell.remove(u'\r');
        rows << cells;
    };
    add(table.header);
    for (const ResultRow& row : table.rows)
        add(row);
    return rows;
}

// As the docx reader gives a cell: every line break (CR LF, CR, LF) is one "\n".
QList<QStringList> DocumentRows(const ResultTable& table) {
    QList<QStringList> rows = TableRows(table, false);
    for (QStringList& row : rows)
        for (QString& cell : row)
            cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return rows;
}

// Each parameter names the case, builds its table on demand, and names the hand-written HTML file
// the table must export to.
struct ExportCase {
    const char* name;
    std::function<ResultTable()> table;
    const char* expectedHtml;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const ExportCase& c, std::ostream* out) {
    *out << c.name;
}

class ExportTest : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportTest, HtmlIsByteForByteTheExpectedFile) {
    // The export must equal the file byte for byte, so any change to markup, line ends or escaping
    // means changing the expected file too.
    EXPECT_EQ(HtmlExport(GetParam().table()), ExpectedFile(GetParam().expectedHtml));
}

TEST_P(ExportTest, XlsxHoldsEveryCellAsTextWithoutCr) {
    const ResultTable table = GetParam().table();
    QTemporaryDir dir;
    const QJsonObject workbook =
        ReadOfficeFile(WriteTemporary(dir, "export.xlsx", XlsxExport(table)));
    const QJsonArray sheets = workbook[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 1);
    // The used range spans the seven columns A to G and gridRowCount rows, and the rows read back
    // must be the header plus the table's rows.
    EXPECT_EQ(sheets[0][QStringLiteral("dimensions")].toString(),
              QStringLiteral("A1:G%1").arg(table.gridRowCount()));
    EXPECT_EQ(SheetRows(workbook), TableRows(table, true));
}

TEST_P(ExportTest, DocxHoldsOneTableWithEveryCell) {
    const ResultTable table = GetParam().table();
    QTemporaryDir dir;
    const QJsonObject document =
        ReadOfficeFile(WriteTemporary(dir, "export.docx", DocxExport(table)));
    // One result gives exactly one table in the document.
    ASSERT_EQ(document[QStringLiteral("tables")].toArray().size(), 1);
    EXPECT_EQ(DocumentTableRows(document), DocumentRows(table));
}

// The last argument names each generated test after its case, for example
// Results/ExportTest.HtmlIsByteForByteTheExpectedFile/EmptyCompare.
INSTANTIATE_TEST_SUITE_P(
    Results, ExportTest,
    ::testing::Values(
        ExportCase{"EmptyCompare", [] { return CompareTable(Schema1, Schema1); }, "empty.htm"},
        ExportCase{"SortedByBezeichnung",
                   [] { return SortedBy(CompareTable(Schema1, Schema2), 2); }, "sorted.htm"},
        ExportCase{"LineBreaksAndMarkup", LineBreakTable, "crlf.htm"}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });

TEST(HtmlExport, CellTextIsEscapedAndCrBecomesBr) {
    // An empty cell becomes a lone <br>, and markup characters become entities. CR LF becomes <br>
    // followed by its LF, and a lone CR becomes just <br>.
    EXPECT_EQ(HtmlCellText(QString()), QStringLiteral("<br>"));
    EXPECT_EQ(HtmlCellText(QStringLiteral("<B>x</B> & y")),
              QStringLiteral("&lt;B&gt;x&lt;/B&gt; &amp; y"));
    EXPECT_EQ(HtmlCellText(QStringLiteral("a\r\nb\rc")), QStringLiteral("a<br>\nb<br>c"));
}

TEST(HtmlExport, HeaderColourIsSixUpperCaseHexDigits) {
    const ResultTable table = MakeResultTable(ResultHeader(Title1, Title2), {});
    // 0x0a1bc2 prints with its leading zero kept and in upper case, once for each of the
    // ColumnCount header cells.
    const QByteArray html = HtmlExport(table, 0x0a1bc2);
    EXPECT_EQ(html.count("BGCOLOR=\"#0A1BC2\""), ResultRow::ColumnCount);
}

TEST(OfficeExport, ControlCharactersAreLeftOutNamesInAnyScriptSurvive) {
    ResultRow row;
    // Greek and CJK letters and a tab must come back unchanged from both readers.
    row[2] = QStringLiteral("Ελληνικά_表\tTab");
    row[4] = QStringLiteral("a\x01z");
    const ResultTable table = MakeResultTable(ResultHeader(Title1, Title2), {row});
    QTemporaryDir dir;
    // XML cannot carry U+0001: both files leave it out and keep the rest.
    for (const QList<QStringList>& rows :
         {SheetRows(ReadOfficeFile(WriteTemporary(dir, "x.xlsx", XlsxExport(table)))),
          DocumentTableRows(ReadOfficeFile(WriteTemporary(dir, "x.docx", DocxExport(table))))}) {
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[1][2], row[2]);
        EXPECT_EQ(rows[1][4], QStringLiteral("az"));
    }
}

TEST(MultiPartExport, OneSheetOrTitledTablePerCompare) {
    const ResultTable first = CompareTable(Schema1, Schema2);
    const ResultTable second = MakeResultTable(ResultHeader(Title2, Title1), {});
    // Two parts share a title and one has none, yet the sheet names must stay distinct.
    const std::vector<ExportPart> parts{{QStringLiteral("prod: [a/b]"), &first},
                                        {QStringLiteral("prod: [a/b]"), &second},
                                        {QString(), &second}};
    QTemporaryDir dir;
    const QJsonObject workbook =
        ReadOfficeFile(WriteTemporary(dir, "several.xlsx", XlsxExport(parts)));
    const QJsonArray sheets = workbook[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 3);
    // Each ':', '[', '/' and ']' becomes '_', so "prod: [a/b]" gives "prod_ _a_b_". The repeat
    // gets " (2)", and the untitled third part is named Tabelle3 after its position.
    EXPECT_EQ(sheets[0][QStringLiteral("name")].toString(), QStringLiteral("prod_ _a_b_"));
    EXPECT_EQ(sheets[1][QStringLiteral("name")].toString(), QStringLiteral("prod_ _a_b_ (2)"));
    EXPECT_EQ(sheets[2][QStringLiteral("name")].toString(), QStringLiteral("Tabelle3"));
    EXPECT_EQ(SheetRows(workbook, 0), TableRows(first, true));
    EXPECT_EQ(SheetRows(workbook, 1), TableRows(second, true));

    const QJsonObject document =
        ReadOfficeFile(WriteTemporary(dir, "several.docx", DocxExport(parts)));
    ASSERT_EQ(document[QStringLiteral("tables")].toArray().size(), 3);
    EXPECT_EQ(DocumentTableRows(document, 0), DocumentRows(first));
    // Tables keep the order of the parts, so index 2 holds the third, untitled part.
    EXPECT_EQ(DocumentTableRows(document, 2), DocumentRows(second));
    EXPECT_TRUE(document[QStringLiteral("paragraphs")].toArray().contains(
        QJsonValue(QStringLiteral("prod: [a/b]"))));

    const QByteArray html = HtmlExport(parts);
    // Each of the three parts' tables is followed by "</table><p>" and CR LF. The three prefix
    // bytes come once at the start of the file, not once per part.
    EXPECT_EQ(html.count("</table><p>\r\n"), 3);
    EXPECT_TRUE(html.startsWith("\xEF\xBB\xBF<table"));
    EXPECT_EQ(html.count("\xEF\xBB\xBF"), 1);
}

TEST(ExportActions, FormatAndFilterFollowTheActionName) {
    struct Case {
        const char* action;
        ExportFormat format;
        QString filter;
    };
    const Case cases[] = {
        {"ExtrasExportDOC", ExportFormat::Word, "Worddokument (*.docx);;Worddokument (*.doc)"},
        {"ExtrasExportXLS", ExportFormat::Excel,
         "Excel-Arbeitsmappe (*.xlsx);;Excel-Dateien (*.xls)"},
        {"ExtrasExportHTML", ExportFormat::Html, "HTML-Dateien (*.htm);;HTML-Dateien (*.html)"},
        {"ExtrasExport", ExportFormat::None, ""},
        {"FilePrint1", ExportFormat::None, ""},
    };
    const ResultTable table = MakeResultTable(ResultHeader(Title1, Title2), {});
    for (const Case& c : cases) {
        const ExportFormat format = ExportFormatOfAction(QLatin1String(c.action));
        EXPECT_EQ(format, c.format) << c.action;
        EXPECT_EQ(ExportFilter(format), c.filter) << c.action;
        // Only ExportFormat::None gives no bytes; every real format writes something even for a
        // table with just its header.
        EXPECT_EQ(ExportBytes(format, table).isEmpty(), format == ExportFormat::None) << c.action;
    }
}

TEST(WriteExportFile, ReplacesAWholeFileAndNamesAFileItCannotCreate) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ohne Endung"));
    // The second, shorter write must leave no tail of the first, so the file holds exactly
    // "second".
    WriteExportFile(path, "first, longer text");
    WriteExportFile(path, "second");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));

    // The folder kein does not exist, so the file cannot be created, and the error text ends with
    // the whole path.
    const QString missing = dir.filePath(QStringLiteral("kein/Ordner.htm"));
    try {
        WriteExportFile(missing, "x");
        FAIL() << "no error";
    } catch (const SkmError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Cannot create file ") + missing);
    }
}

} // namespace
