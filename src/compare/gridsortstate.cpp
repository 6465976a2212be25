/*
 * Holds the grid's sort column and direction; click changes them and ignores clicks while there
 * are fewer than two rows.
 */
#include "compare/gridsortstate.h"

namespace skm {

bool GridSortState::click(int column, int resultRowCount) {
    if (resultRowCount < 2)
        return false;
    if (column == m_column) {
        m_ascending = !m_ascending;
    } else {
        m_column = column;
        m_ascending = true;
    }
    return true;
}

} // namespace skm
