#pragma once

namespace skm {

class CompareReporter;
class TableObject;
struct CompareStep;

// Opens table1 on side A and table2 on side B, both for the step's table name, letting pending
// window messages run after each opening. When either cannot be opened: writes the line
// "Fehler beim öffnen der Tabelle "..."" with the provider's message, closes table1, and
// answers false.
bool OpenTablePair(CompareReporter& out, TableObject& table1, TableObject& table2,
                   const CompareStep& step);

} // namespace skm
