#pragma once

#include <QString>
#include <array>

namespace skm {

// One difference found by a compare: "Level", "Objekt", "Bezeichnung", "Eintrag", "Name",
// the value in DB 1, the value in DB 2.
struct ResultRow {
    static constexpr int ColumnCount = 7;
    std::array<QString, ColumnCount> cells;

    const QString& operator[](int column) const { return cells[static_cast<std::size_t>(column)]; }
    QString& operator[](int column) { return cells[static_cast<std::size_t>(column)]; }
    friend bool operator==(const ResultRow&, const ResultRow&) = default;
};

} // namespace skm
