/*
 * Checks the tab-separated and HTML forms of a result row and the alternating band for row
 * positions. The sample leaves column 5 unset, so an empty cell inside a row shows as two adjacent
 * tabs, and column 2 holds markup to prove that the HTML form escapes it.
 */
#include "compare/rowband.h"
#include "compare/rowtext.h"

#include <gtest/gtest.h>

using namespace skm;

namespace {

ResultRow SampleRow() {
    ResultRow row;
    row[0] = QStringLiteral("Fehler");
    row[1] = QStringLiteral("Tabelle");
    row[2] = QStringLiteral("<b>x & y</b>");
    row[3] = QStringLiteral("Feld");
    row[4] = QStringLiteral("Größe");
    row[6] = QStringLiteral("fehlt");
    return row;
}

} // namespace

TEST(RowText, TabSeparatedEndedByCrLf) {
    EXPECT_EQ(RowText(SampleRow()),
              QStringLiteral("Fehler\tTabelle\t<b>x & y</b>\tFeld\tGröße\t\tfehlt\r\n"));
    // A default row gives six tabs between seven empty cells, then CRLF.
    EXPECT_EQ(RowText(ResultRow{}), QStringLiteral("\t\t\t\t\t\t\r\n"));
}

TEST(RowText, HtmlEscapesCells) {
    const QString html = RowHtml(SampleRow());
    EXPECT_TRUE(html.contains(QStringLiteral("<td>&lt;b&gt;x &amp; y&lt;/b&gt;</td>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    // One <td> per column, so the count must equal ColumnCount.
    EXPECT_EQ(html.count(QStringLiteral("<td>")), ResultRow::ColumnCount);
}

TEST(RowBand, AlternatesByPositionStartingWithInfo) {
    const RowBand expected[] = {RowBand::Info, RowBand::Window, RowBand::Info, RowBand::Window};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(BandOfPosition(row), expected[row]) << row;
}
