#pragma once

#include <vector>

namespace skm {

// What one grid column needs: the width of its widest text and the least width it may have.
struct ColumnNeed {
    int content = 0;
    int minimum = 0;
    int maximum = 0;   // no column grows beyond this, however long its texts
    bool keep = false; // kept at its width as long as other columns can give way
};

// The widths of the result grid's columns after a run. Each column gets its content width
// within its bounds. When the columns do not fit `available`, the columns not marked `keep`
// give way first, each in proportion to what it has above its minimum; only then the kept ones
// (the two value columns) do, and never below their minimum: what still does not fit is
// reached by scrolling.
std::vector<int> FitColumnWidths(const std::vector<ColumnNeed>& needs, int available);

} // namespace skm
