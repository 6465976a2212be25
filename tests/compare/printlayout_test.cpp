// The decisions of the printout that need no printer: pages, footer texts, title lines.
#include "compare/printlayout.h"
#include "gtestprinters.h"
#include "schema/connectiondescription.h"

#include <gtest/gtest.h>

using namespace skm;

namespace {

// gtest uses this to print pages in failure messages, as "columns first+count, rows first+count".
void PrintTo(const PrintPage& page, std::ostream* out) {
    *out << "columns " << page.firstColumn << '+' << page.columnCount << ", rows " << page.firstRow
         << '+' << page.rowCount;
}

// The column widths, the width available on a page, the total row count and the rows per page,
// with the pages expected in print order.
struct PageCase {
    const char* name;
    std::vector<double> widths;
    double available;
    int rows;
    int rowsPerPage;
    std::vector<PrintPage> expected;
};

// Only the case name is printed; the same name also serves as the test suffix.
void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.name;
}

class PlanPrintPagesTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PlanPrintPagesTest, GivesThePagesInPrintOrder) {
    const PageCase& c = GetParam();
    EXPECT_EQ(PlanPrintPages(c.widths, c.available, c.rows, c.rowsPerPage), c.expected);
}

// Seven columns of width 10, so 70 units fit all of them.
const std::vector<double> Seven{10, 10, 10, 10, 10, 10, 10};

// In ColumnsFollowAfterAllRows, 45 units hold four columns (40) but not five (50), and 50 rows at
// 40 per page split into 40 and 10. All rows of columns 0 to 3 come first, then all rows of
// columns 4 to 6. A column wider than the page still gets its own page, and a rows-per-page of 0
// still puts one row on each page.
INSTANTIATE_TEST_SUITE_P(
    Layout, PlanPrintPagesTest,
    ::testing::Values(
        PageCase{"OnePage", Seven, 100, 5, 40, {{0, 7, 0, 5}}},
        PageCase{"ExactlyFull", Seven, 70, 40, 40, {{0, 7, 0, 40}}},
        PageCase{"ThreePagesOfRows",
                 Seven,
                 100,
                 90,
                 40,
                 {{0, 7, 0, 40}, {0, 7, 40, 40}, {0, 7, 80, 10}}},
        PageCase{"ColumnsFollowAfterAllRows",
                 Seven,
                 45,
                 50,
                 40,
                 {{0, 4, 0, 40}, {0, 4, 40, 10}, {4, 3, 0, 40}, {4, 3, 40, 10}}},
        PageCase{"WideColumnStandsAlone",
                 {10, 200, 10},
                 50,
                 1,
                 40,
                 {{0, 1, 0, 1}, {1, 1, 0, 1}, {2, 1, 0, 1}}},
        PageCase{"NoRoomForRowsStillOneRowAPage", Seven, 100, 2, 0, {{0, 7, 0, 1}, {0, 7, 1, 1}}},
        PageCase{"NoRowsOnePage", Seven, 100, 0, 40, {{0, 7, 0, 0}}}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// A single page shows just its number; with several pages the total follows a slash.
TEST(PrintFooter, PageNumberShowsTheCountOnlyWithSeveralPages) {
    EXPECT_EQ(PageNumberText(1, 1), QStringLiteral("Seite: 1"));
    EXPECT_EQ(PageNumberText(2, 3), QStringLiteral("Seite: 2/3"));
    EXPECT_EQ(PageNumberText(12, 12), QStringLiteral("Seite: 12/12"));
}

// The separator is taken from a format with '.', '/' or '-'. "d MMMM yyyy", which uses only
// spaces, gives '/'.
TEST(PrintFooter, DateWithTheSystemSeparator) {
    EXPECT_EQ(PrintDateText(QDate(2026, 3, 7), u'.'), QStringLiteral("Datum: 07.03.2026"));
    EXPECT_EQ(PrintDateText(QDate(2026, 12, 13), u'/'), QStringLiteral("Datum: 13/12/2026"));
    EXPECT_EQ(DateSeparatorOf(QStringLiteral("dd.MM.yyyy")), QChar(u'.'));
    EXPECT_EQ(DateSeparatorOf(QStringLiteral("d/M/yy")), QChar(u'/'));
    EXPECT_EQ(DateSeparatorOf(QStringLiteral("yyyy-MM-dd")), QChar(u'-'));
    EXPECT_EQ(DateSeparatorOf(QStringLiteral("d MMMM yyyy")), QChar(u'/'));
}

// Each connection gets four lines. For the unknown provider the type line is left bare and the
// database lines are empty, while SQLite's database line comes from DescribeConnection and ends
// with the file name.
TEST(PrintTitle, FourLinesPerConnection) {
    const QString sqlite = QStringLiteral("Provider=SQLite;Data Source=/tmp/a.db");
    const QStringList lines =
        PrintTitleLines(QStringLiteral("Erste"), sqlite, QStringLiteral("Zweite"),
                        QStringLiteral("Provider=Unbekannt;Data Source=x"));
    EXPECT_EQ(lines, (QStringList{"Verbindung 1: Erste", "Verbindungstyp: SQLite (SQLite)",
                                  "Datenbank:", DescribeConnection(sqlite).infoText,
                                  "Verbindung 2: Zweite", "Verbindungstyp: ", "", ""}));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("A.DB"), Qt::CaseInsensitive));
}

} // namespace
