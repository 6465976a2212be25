/*
 * Computes the stable sort permutation of result rows by one column, comparing collation keys
 * built once per row.
 */
#include "compare/resultsort.h"

#include "compare/cellsortkey.h"

#include <algorithm>
#include <numeric>

namespace skm {

std::vector<int> SortedRowOrder(const std::vector<ResultRow>& rows, int column, bool ascending) {
    const QCollator collator = CellCollator();
    std::vector<CellSortKey> keys;
    keys.reserve(rows.size());
    for (const ResultRow& row : rows)
        keys.emplace_back(collator, row[column]);

    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int left, int right) {
        const int result =
            keys[static_cast<std::size_t>(left)].compare(keys[static_cast<std::size_t>(right)]);
        // Descending uses result > 0 rather than reversing the ascending order, so equal cells
        // keep their order: cells B, A, B give 1, 0, 2 ascending and 0, 2, 1 descending.
        return ascending ? result < 0 : result > 0;
    });
    return order;
}

} // namespace skm
