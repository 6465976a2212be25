#pragma once

#include <QString>

namespace skm {

class CompareReporter;
class TableObject;
struct CompareStep;

// The start of a field or index comparison: writes "Vergleiche " + what + " (" + direction +
// ") in Tabelle " + table, then opens table1 on side A and table2 on side B, letting pending
// window messages run after each opening. When either cannot be opened: writes the line
// "Fehler beim öffnen der Tabelle "..."" with the provider's message, closes table1, and
// answers false.
bool StartTableComparison(CompareReporter& out, const QString& what, TableObject& table1,
                          TableObject& table2, const CompareStep& step);

} // namespace skm
