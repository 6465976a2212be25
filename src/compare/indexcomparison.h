#pragma once

namespace skm {

class CompareReporter;
class TableObject;
struct CompareStep;

// CompareIndexes: the indexes of one table that both databases hold, identified by name.
// Reports indexes missing on side B and, when properties are compared, up to three rows per
// index: key fields, source and options that differ. Writes a log line for the table and one
// per index, steps ProgressBar3 per index, and closes both tables at its end. A table that
// cannot be opened gives one log line and no row; index names that cannot be read end the run.
void CompareIndexes(CompareReporter& out, TableObject& table1, TableObject& table2,
                    const CompareStep& step);

} // namespace skm
