#pragma once

#include "compare/resultrow.h"

#include <vector>

namespace skm {

// The order of the rows after a stable sort by one column: element i is the index of the row
// that moves to position i. Rows with equal cells keep their relative order in both directions.
std::vector<int> SortedRowOrder(const std::vector<ResultRow>& rows, int column, bool ascending);

} // namespace skm
