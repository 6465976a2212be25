/*
 * Groups a result's row numbers by the relation oid in one column, then puts each group in the
 * order of the number in another column, sorting only the groups that arrive out of order.
 */
#include "schema/pgquery.h"

#include <algorithm>
#include <utility>

namespace skm {

// Each row's number is read once; rows usually arrive grouped by relation already.
QHash<unsigned, std::vector<int>> RowsByRelation(const PgQuery& query, int relationColumn,
                                                 int orderColumn) {
    QHash<unsigned, std::vector<std::pair<int, int>>> numbered;
    std::vector<std::pair<int, int>>* current = nullptr;
    unsigned currentOid = 0;
    for (int row = 0; row < query.rows(); ++row) {
        const unsigned oid = query.oid(row, relationColumn);
        // The current group is looked up again only when the oid changes, so a run of rows from
        // one relation costs one hash lookup.
        if (!current || oid != currentOid) {
            current = &numbered[oid];
            currentOid = oid;
        }
        current->emplace_back(query.integer(row, orderColumn), row);
    }
    QHash<unsigned, std::vector<int>> rows;
    rows.reserve(numbered.size());
    for (auto it = numbered.begin(); it != numbered.end(); ++it) {
        // Pairs compare by number first, so for example (2, row 5) and (1, row 7) become rows 7,
        // 5.
        if (!std::is_sorted(it->begin(), it->end()))
            std::sort(it->begin(), it->end());
        std::vector<int>& target = rows[it.key()];
        target.reserve(it->size());
        for (const auto& [number, row] : *it)
            target.push_back(row);
    }
    return rows;
}

} // namespace skm
