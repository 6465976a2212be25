#pragma once

namespace skm {

class CompareReporter;
class TableObject;
struct CompareStep;

// CompareFields: the fields of one table that both databases hold. Reports fields missing on
// side B and, when properties are compared, a type difference or else a size difference (at
// most one row per field). Writes a log line for the table and one per field, steps
// ProgressBar3 per field (which may end the run with the cancellation signal), and closes both
// tables at its end. A table that cannot be opened gives one log line and no row.
void CompareFields(CompareReporter& out, TableObject& table1, TableObject& table2,
                   const CompareStep& step);

} // namespace skm
