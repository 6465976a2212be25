/*
 * Tests the sort key for result cells, the row order built from it, and the state that turns
 * header clicks into a sort column and direction. CellSortKey is checked pair by pair, both ways
 * round, so each comparison must also be antisymmetric. SortedRowOrder is checked through a helper
 * that puts each text into column 2 of otherwise bare rows and reads that column back in the
 * returned index order. GridSortState is driven through a scripted sequence of clicks, each given
 * with the number of result rows at that moment.
 */
#include "compare/cellsortkey.h"
#include "compare/gridsortstate.h"
#include "compare/resultsort.h"

#include <gtest/gtest.h>

using namespace skm;

namespace {

// Column 0 always gets "Fehler" and one other column gets the text; every other cell stays as a
// default ResultRow leaves it.
ResultRow RowWith(int column, const QString& text) {
    ResultRow row;
    row[0] = QStringLiteral("Fehler");
    row[column] = text;
    return row;
}

// SortedRowOrder returns positions into rows, not rows; mapping each index back to column 2 shows
// the order as texts, which the tests can compare as a list.
QStringList SortedColumn(const QStringList& cells, bool ascending) {
    std::vector<ResultRow> rows;
    for (const QString& cell : cells)
        rows.push_back(RowWith(2, cell));
    QStringList sorted;
    for (int index : SortedRowOrder(rows, 2, ascending))
        sorted << rows[static_cast<std::size_t>(index)][2];
    return sorted;
}

} // namespace

// Each case gives the expected sign of left compared with right. Two CellSortKeys are built from
// the same collator; e.g. "9" against "10" must be negative because the values 9 and 10 are
// compared, where a character-wise comparison would put "10" first.
TEST(CellSortKey, OrdersNumbersDatesAndText) {
    const QCollator collator = CellCollator();
    struct Case {
        const char* left;
        const char* right;
        int sign;
    };
    const Case cases[] = {
        {"9", "10", -1},                  // whole numbers by value, not by characters
        {"-3", "2", -1},                  // sign
        {"2,5", "2.75", -1},              // both decimal separators
        {"10", "10.0", 0},                // same value
        {"99", "01.01.2000", -1},         // numbers before dates
        {"24.12.2001", "01.01.2002", -1}, // dates by time, not by characters
        {"24.12.2001 09:05:07", "24.12.2001 10:00:00", -1},
        {"31.02.2001", "Alpha", -1},     // an impossible date is text; digits before letters
        {"01.01.2002", "Alpha", -1},     // dates before text
        {"Größe: 50", "Größe: 100", -1}, // digit runs inside text by value
        {"orders", "ORDERS", 0},         // letter case ignored
        {"Apfel", "Äpfel", -1},          // umlaut sorts with its letter, not after z
        {"Äpfel", "Birne", -1},
        {"", "a", -1},
    };
    for (const Case& c : cases) {
        const CellSortKey left(collator, QString::fromUtf8(c.left));
        const CellSortKey right(collator, QString::fromUtf8(c.right));
        const int result = left.compare(right);
        // (result > 0) - (result < 0) folds any compare result to -1, 0 or 1, so only the sign
        // counts and not its size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.left << " vs " << c.right;
        const int reverse = right.compare(left);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.right << " vs " << c.left;
    }
}

// Ascending gives numbers first by value (2 before 10), then letters with case ignored. "A" and
// "a" tie, so they keep their input order (A at index 2, a at 5), as do "b" (index 0) and "B"
// (index 4).
TEST(SortedRowOrder, SortsStablyInBothDirections) {
    const QStringList cells{QStringLiteral("b"), QStringLiteral("10"), QStringLiteral("A"),
                            QStringLiteral("2"), QStringLiteral("B"),  QStringLiteral("a")};
    EXPECT_EQ(SortedColumn(cells, true),
              (QStringList{QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("A"),
                           QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("B")}));
    // Equal cells keep their original order also when sorting descending.
    EXPECT_EQ(SortedColumn(cells, false),
              (QStringList{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("A"),
                           QStringLiteral("a"), QStringLiteral("10"), QStringLiteral("2")}));
    // Empty input gives an empty order for any column.
    EXPECT_TRUE(SortedRowOrder({}, 1, true).empty());
}

// Row i holds "r<2-i>c<column>" in every cell, so column 4 reads r2c4, r1c4, r0c4. Ascending must
// give indices 2, 1, 0 and descending 0, 1, 2; the result is positions of whole rows.
TEST(SortedRowOrder, MovesWholeRows) {
    std::vector<ResultRow> rows(3);
    for (int i = 0; i < 3; ++i)
        for (int column = 0; column < ResultRow::ColumnCount; ++column)
            rows[static_cast<std::size_t>(i)][column] =
                QStringLiteral("r%1c%2").arg(2 - i).arg(column);
    EXPECT_EQ(SortedRowOrder(rows, 4, true), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(SortedRowOrder(rows, 4, false), (std::vector<int>{0, 1, 2}));
}

// From the table: with 0 or 1 result rows a click neither sorts nor changes the state. The first
// sorting click on the current column 1 turns it descending, and each further click on it toggles.
// A click on another column sorts it ascending first.
TEST(GridSortState, HeaderClicks) {
    struct Click {
        int column;
        int resultRows;
        bool sorts;
        int sortColumn;
        bool ascending;
    };
    // Starts on column 1 ascending: the first click on "Objekt" sorts descending.
    const Click clicks[] = {
        {1, 0, false, 1, true}, {1, 1, false, 1, true}, {1, 2, true, 1, false},
        {1, 2, true, 1, true},  {1, 5, true, 1, false}, {2, 5, true, 2, true},
        {2, 5, true, 2, false}, {4, 5, true, 4, true},  {4, 1, false, 4, true},
    };
    GridSortState state;
    EXPECT_EQ(state.column(), 1);
    EXPECT_TRUE(state.ascending());
    // The step number labels each failure with the click that caused it.
    int step = 0;
    for (const Click& click : clicks) {
        EXPECT_EQ(state.click(click.column, click.resultRows), click.sorts) << "click " << step;
        EXPECT_EQ(state.column(), click.sortColumn) << "click " << step;
        EXPECT_EQ(state.ascending(), click.ascending) << "click " << step;
        ++step;
    }
}
