/*
 * Builds the header row and a result table that always has at least one data row.
 */
#include "compare/resulttable.h"

namespace skm {

ResultRow ResultHeader(const QString& title1, const QString& title2) {
    return {{QStringLiteral("Level"), QStringLiteral("Objekt"), QStringLiteral("Bezeichnung"),
             QStringLiteral("Eintrag"), QStringLiteral("Name"), title1, title2}};
}

ResultTable MakeResultTable(ResultRow header, std::vector<ResultRow> rows) {
    // An empty result gets one row of seven empty cells.
    if (rows.empty())
        rows.emplace_back();
    return {std::move(header), std::move(rows)};
}

} // namespace skm
