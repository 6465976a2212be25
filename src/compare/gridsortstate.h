#pragma once

namespace skm {

// The sort column and direction of the result grid. A new grid starts sorted by column 1
// ("Objekt") ascending, so the first click on that column sorts descending.
class GridSortState {
public:
    int column() const { return m_column; }
    bool ascending() const { return m_ascending; }

    // A click on the header of a column: with fewer than two result rows nothing happens and
    // false is returned. Otherwise the same column flips its direction, another column becomes
    // the sort column ascending, and true says the rows are to be sorted.
    bool click(int column, int resultRowCount);

private:
    int m_column = 1;
    bool m_ascending = true;
};

} // namespace skm
