#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>

namespace skm {

// How one grid cell takes part in a sort. A cell that is a whole number (sign, digits, an
// optional decimal part after "." or ",") sorts by its value before dates ("dd.mm.yyyy" with
// an optional "hh:nn:ss"), dates sort by time before text, and text sorts with the collator
// (case-insensitive, runs of digits by their value, so "Größe: 50" comes before "Größe: 100").
// Building the key once per cell keeps a sort of many rows cheap.
class CellSortKey {
public:
    CellSortKey(const QCollator& collator, const QString& cell);

    // Negative, zero or positive like a three-way compare.
    int compare(const CellSortKey& other) const;

private:
    enum class Kind { Number = 0, DateTime = 1, Text = 2 };

    Kind m_kind = Kind::Text;
    double m_value = 0;
    QCollatorSortKey m_text;
};

// The collator the grid sorts text with: the user's locale (German for the "C" locale),
// case-insensitive, numeric mode.
QCollator CellCollator();

} // namespace skm
